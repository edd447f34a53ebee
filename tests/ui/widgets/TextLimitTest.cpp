// What a typed text may hold: characters counted as the columns count them,
// never half of one, no control character but line breaks and Tab in a memo;
// every window's fields get it from the base window.

#include "ui/TF_Single_Form5.h"
#include "ui/widgets/MemoLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using orbex::ui::fitText;

namespace {

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units

struct FitCase {
    QString text;
    int cursor;
    int maxChars;
    bool memo;
    QString kept;
    int cursorAfter;
};

TEST(TextLimit, KeepsWholeCharactersUpToTheLimitAndNoControlCharacter)
{
    const QString nul(QChar(0));
    for (const FitCase &c : {
             // an emoji at the limit is one character
             FitCase{QStringLiteral("abcd") + Emoji, 6, 5, false, QStringLiteral("abcd") + Emoji, 6},
             // one past it: the character just put goes, whole
             FitCase{QStringLiteral("abcde") + Emoji, 7, 5, false, QStringLiteral("abcde"), 5},
             FitCase{QStringLiteral("ab") + Emoji + QStringLiteral("x") + QStringLiteral("cd"), 5, 4, false,
                     QStringLiteral("ab") + QStringLiteral("cd"), 2},
             // half a character is no character
             FitCase{QStringLiteral("ab") + Emoji.left(1), 3, 5, false, QStringLiteral("ab"), 2},
             FitCase{Emoji.right(1) + QStringLiteral("ab"), 0, 5, false, QStringLiteral("ab"), 0},
             // control characters: none in a line, line breaks and Tab in a memo
             FitCase{QStringLiteral("a") + nul + QStringLiteral("b\tc\nd\re\x1b"), 9, 0, false, QStringLiteral("abcde"), 5},
             FitCase{QStringLiteral("a") + nul + QStringLiteral("b\tc\nd\re\x1b"), 9, 0, true, QStringLiteral("ab\tc\nde"), 7},
             // the cursor before the end: the excess goes from before it
             FitCase{QStringLiteral("xyzabc"), 3, 4, false, QStringLiteral("xabc"), 1},
         }) {
        int cursor = c.cursor;
        EXPECT_EQ(fitText(c.text, cursor, c.maxChars, c.memo), c.kept) << qPrintable(c.text.toUtf8().toPercentEncoding());
        EXPECT_EQ(cursor, c.cursorAfter) << qPrintable(c.text.toUtf8().toPercentEncoding());
    }
}

// A window of the module's base: a document number of 5 characters and a memo.
class FieldsWindow : public orbex::ui::TF_Single_Form5 {
public:
    FieldsWindow()
    {
        auto *form = new QWidget;
        auto *layout = new QVBoxLayout(form);
        number = new QLineEdit;
        number->setMaxLength(5);
        memo = new QPlainTextEdit;
        layout->addWidget(number);
        layout->addWidget(memo);
        adoptForm(form);
    }
    QLineEdit *number;
    QPlainTextEdit *memo;
};

// Typed as an input method sends a character: the whole of it at once.
void typeCharacter(QWidget *field, const QString &character)
{
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
}

TEST(TextLimit, EveryWindowsFieldsTakeWholeCharactersUpToTheirLimit)
{
    FieldsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.number->setFocus();
    QTest::keyClicks(window.number, QStringLiteral("abcd"));
    typeCharacter(window.number, Emoji);
    typeCharacter(window.number, Emoji);   // one past the limit
    EXPECT_EQ(window.number->text(), QStringLiteral("abcd") + Emoji);

    // A paste keeps what fits, whole characters, no control character.
    window.number->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("ab") + QChar(0) + QStringLiteral("c") + Emoji + Emoji + Emoji);
    QTest::keyClick(window.number, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.number->text(), QStringLiteral("abc") + Emoji + Emoji);

    window.memo->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("linha 1\nlinha\t2") + QChar(0) + QStringLiteral("\x07!"));
    QTest::keyClick(window.memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("linha 1\nlinha\t2!"));
}

// The window's own limit on a memo replaces the form's, one guard each.
TEST(TextLimit, AWindowsLimitOnAMemoCountsCharacters)
{
    FieldsWindow window;
    orbex::ui::limitLength(window.memo, 3);
    window.show();
    window.memo->setFocus();
    QTest::keyClicks(window.memo, QStringLiteral("ab"));
    typeCharacter(window.memo, Emoji);
    typeCharacter(window.memo, Emoji);
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("ab") + Emoji);
    EXPECT_EQ(window.memo->textCursor().position(), 4);
}

} // namespace
