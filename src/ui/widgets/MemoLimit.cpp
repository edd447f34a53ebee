#include "ui/widgets/MemoLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace orbex::ui {

void limitLength(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const int excess = int(memo->toPlainText().size()) - maxLength;
        if (excess <= 0)
            return;
        QTextCursor cursor = memo->textCursor();
        const int end = cursor.position() >= excess ? cursor.position() : int(memo->toPlainText().size());
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        memo->setTextCursor(cursor);
    });
}

} // namespace orbex::ui
