/*
 * Drives a NumEdit by simulated keys, clipboard pastes and direct calls, and checks the text it
 * shows and the number it reads back. The fixture builds a fresh window for each test and waits
 * until it is active, since the key helpers send to whatever widget holds the focus. A test
 * therefore sets the focus before typing, and Tab moves it to the second field, which ends the
 * edit. Expected texts use a comma for decimals and a point for groups.
 */
#include "ui/widgets/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using orbex::ui::NumEdit;

namespace {

// A window with the edit and a second field to leave it for.
class NumEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Without an active window focusWidget() is null and the key helpers have no target; a
        // failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget window;
    // Both fields start without a parent; adding them to the layout in SetUp hands them to window,
    // which deletes them.
    NumEdit *edit = new NumEdit;
    QLineEdit *other = new QLineEdit;
};

struct TypingCase {
    int decimals;
    const char *typed;
    const char *shown;
};

class NumEditTyping : public NumEditWindow, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumEditTyping, AcceptsOnlyDigitsALeadingMinusAndTheDecimalSeparator)
{
    edit->setDecimals(GetParam().decimals);
    edit->setFocus();
    type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(edit->text(), QString::fromUtf8(GetParam().shown));
}

// A refused key is dropped and typing goes on: in "1,2,3" the second comma is lost and 3 becomes
// the second decimal, giving "1,23".
INSTANTIATE_TEST_SUITE_P(Keys, NumEditTyping,
                         ::testing::Values(TypingCase{0, "12a3", "123"},
                                           TypingCase{0, "1,5", "15"},       // integers take no separator
                                           TypingCase{0, "1-2", "12"},       // minus only in front
                                           TypingCase{0, "1.234", "1234"},   // the group separator is not typed
                                           TypingCase{2, "-1,5", "-1,5"},
                                           TypingCase{2, "1,2,3", "1,23"},
                                           TypingCase{2, "0,125", "0,12"},   // no more decimals than set
                                           TypingCase{1, "7e3 x", "73"}));

TEST_F(NumEditWindow, APasteWithJunkIsRefusedWhole)
{
    edit->setFocus();
    type(QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("3abc"));
    press(Qt::Key_V, Qt::ControlModifier);
    // Taking only the digits would have given "123"; the next paste shows the field still accepts
    // clean text.
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("34"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
}

TEST_F(NumEditWindow, ValueReadsZeroForAnEmptyOrNonNumericText)
{
    struct Case {
        const char *text;
        double value;
    };
    for (const Case &c : {Case{"", 0}, Case{"-", 0}, Case{"abc", 0}, Case{"  42 ", 42}, Case{"-7", -7},
                          Case{"1.234,5", 1234.5}, Case{"0,25", 0.25}}) {
        // setText does not go through the key filter, so even "abc" reaches Value().
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
    }
}

TEST_F(NumEditWindow, ShowsThousandsSeparatorsOnlyWithoutTheFocus)
{
    edit->setDecimals(1);
    edit->setShowSeparator(true);
    other->setFocus();
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,5"));

    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
    // End puts the cursor last, so the Backspaces remove "5" and "," and leave "1234"; the 9 makes
    // 12349, and leaving the field adds the group point and the missing decimal.
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    type(QStringLiteral("9"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(edit->text(), QStringLiteral("12.349,0"));
    EXPECT_DOUBLE_EQ(edit->Value(), 12349.0);
}

TEST_F(NumEditWindow, WithoutShowSeparatorTheTextStaysAsTyped)
{
    edit->setValue(1234);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    edit->setFocus();
    type(QStringLiteral("5"));
    press(Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
}

TEST_F(NumEditWindow, IsRightAlignedAndKeepsItsTag)
{
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit->Tag(), 0);
    // Too big for 32 bits, so a narrower type anywhere on the way to the property would change it.
    edit->setTag(9000000000LL);
    EXPECT_EQ(edit->property("Tag").toLongLong(), 9000000000LL);
}

} // namespace
