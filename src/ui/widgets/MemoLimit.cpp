#include "ui/widgets/MemoLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace orbex::ui {

namespace {

// QLineEdit's own maximum, which means "no limit".
constexpr int kNoLineLimit = 32767;

bool kept(QChar c, bool memo)
{
    if (c.category() != QChar::Other_Control)
        return true;
    return memo && (c == QLatin1Char('\n') || c == QLatin1Char('\t'));
}

// The length of the character that starts at i: 2 for a surrogate pair,
// 0 for half of one.
int characterAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 0;
    return c.isLowSurrogate() ? 0 : 1;
}

// A field's limit lives in a property, so that a later call (the window's
// own limit after the form's) changes it instead of adding a second guard.
const char *const kLimit = "qc_maxChars";

// Sets the limit; true when the field had no guard yet.
bool setLimit(QObject *field, int maxLength)
{
    const bool first = !field->property(kLimit).isValid();
    field->setProperty(kLimit, maxLength);
    return first;
}

int limitOf(const QObject *field) { return field->property(kLimit).toInt(); }

} // namespace

QString fitText(const QString &text, int &cursor, int maxChars, bool memo)
{
    QString out;
    out.reserve(text.size());
    int characters = 0;
    int newCursor = 0;
    for (qsizetype i = 0; i < text.size();) {
        const int size = characterAt(text, i);
        if (size == 2 || (size == 1 && kept(text.at(i), memo))) {
            out.append(QStringView(text).mid(i, size));
            ++characters;
        }
        i += size ? size : 1;
        if (i <= cursor)
            newCursor = int(out.size());
    }
    cursor = newCursor;
    int excess = maxChars > 0 ? characters - maxChars : 0;
    // Whole characters just before the cursor, then from the end.
    auto dropBefore = [&](int &at) {
        while (excess > 0 && at > 0) {
            const int size = at >= 2 && out.at(at - 1).isLowSurrogate() && out.at(at - 2).isHighSurrogate() ? 2 : 1;
            out.remove(at - size, size);
            at -= size;
            --excess;
        }
    };
    dropBefore(cursor);
    int end = int(out.size());
    dropBefore(end);
    return out;
}

void limitLength(QPlainTextEdit *memo, int maxLength)
{
    if (!setLimit(memo, maxLength))
        return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        int cursor = memo->textCursor().position();
        const QString fitted = fitText(text, cursor, limitOf(memo), true);
        if (fitted == text)
            return;
        // Emits textChanged again, which then finds the text fitting.
        memo->setPlainText(fitted);
        QTextCursor at = memo->textCursor();
        at.setPosition(cursor);
        memo->setTextCursor(at);
    });
}

void limitLength(QLineEdit *edit, int maxLength)
{
    // Qt counts UTF-16 units and may cut a character in two: the edit holds
    // room for the widest characters, the limit counts characters.
    if (maxLength > 0 && maxLength < kNoLineLimit / 2)
        edit->setMaxLength(maxLength * 2);
    if (!setLimit(edit, maxLength))
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const QString text = edit->text();
        int cursor = edit->cursorPosition();
        const QString fitted = fitText(text, cursor, limitOf(edit), false);
        if (fitted == text)
            return;
        edit->setText(fitted);   // no textEdited: programmatic
        edit->setCursorPosition(cursor);
    });
}

void limitTypedText(QWidget *form)
{
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        if (!edit->inputMask().isEmpty() || edit->validator() || edit->property(kLimit).isValid())
            continue;
        limitLength(edit, edit->maxLength() < kNoLineLimit ? edit->maxLength() : 0);
    }
    for (QPlainTextEdit *memo : form->findChildren<QPlainTextEdit *>())
        if (!memo->property(kLimit).isValid())
            limitLength(memo, 0);
}

} // namespace orbex::ui
