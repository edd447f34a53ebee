/*
 * Drives a date field and a date-time field with real key presses and checks their text, their
 * parsed value and what happens when focus leaves them. Both fields sit in one active window, and
 * typed keys go to whichever has focus, so a test must focus a field before typing. Warnings are
 * collected by a scripted message object, which lets a refused exit be checked without a dialog on
 * screen.
 */
#include "ui/widgets/DateEdit.h"

#include "ui/ScriptedMessages.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using orbex::ui::DateEdit;

namespace {

class DateEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(day);
        layout->addWidget(moment);
        window.show();
        window.activateWindow();
        // Without an active window there is no focus widget to receive keys. A failure here also
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    orbex::ui::ScriptedMessages messages;
    QWidget window;
    // Both fields become children of the window through its layout, and the window deletes them.
    DateEdit *day = new DateEdit(DateEdit::Date);
    DateEdit *moment = new DateEdit(DateEdit::DateTime);
};

TEST_F(DateEditWindow, AnEmptyFieldShowsItsBlankMask)
{
    EXPECT_EQ(day->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(moment->text(), QStringLiteral("  /  /       :  :  "));
    for (DateEdit *edit : {day, moment}) {
        EXPECT_TRUE(edit->isBlank());
        EXPECT_EQ(edit->text(), edit->blankText());
        EXPECT_FALSE(edit->date().isValid());
        EXPECT_FALSE(edit->dateTime().isValid());
    }
}

// Separators are not typed; the mask supplies them. The stray x in the second text is dropped, so
// the 9 after it still lands in the last seconds position.
TEST_F(DateEditWindow, TypedDigitsFillTheMaskInDayMonthYearOrder)
{
    day->setFocus();
    type(QStringLiteral("01022026"));
    EXPECT_EQ(day->text(), QStringLiteral("01/02/2026"));
    EXPECT_EQ(day->date(), QDate(2026, 2, 1));
    // A date-only field reads as midnight of its day.
    EXPECT_EQ(day->dateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));

    moment->setFocus();
    type(QStringLiteral("3112202523595x9"));
    EXPECT_EQ(moment->text(), QStringLiteral("31/12/2025 23:59:59"));
    EXPECT_EQ(moment->dateTime(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

// Eight blanks pass over the date positions and the zeros fill the time. The text then differs
// from the blank mask, yet the field still counts as blank and has no valid value.
TEST_F(DateEditWindow, BlankDateWithMidnightCountsAsEmptyOnlyInADateTimeField)
{
    moment->setFocus();
    type(QStringLiteral("        000000"));
    EXPECT_EQ(moment->text(), QStringLiteral("  /  /     00:00:00"));
    EXPECT_TRUE(moment->isBlank());
    EXPECT_FALSE(moment->dateTime().isValid());
}

// The texts are, in order, a two-digit year, no year, 31 February, a date without its time, and an
// hour of 25. None is blank, so blank and invalid are separate states.
TEST_F(DateEditWindow, TextsThatAreNoRealDateGiveAnInvalidValue)
{
    struct Case {
        DateEdit *edit;
        const char *typed;
    };
    for (const Case &c : {Case{day, "310220"}, Case{day, "3102"}, Case{day, "31022026"},
                          Case{moment, "01022026"}, Case{moment, "0102202625"}}) {
        c.edit->clear();
        c.edit->setFocus();
        type(QString::fromUtf8(c.typed));
        EXPECT_FALSE(c.edit->isBlank()) << c.typed;
        EXPECT_FALSE(c.edit->dateTime().isValid()) << c.typed;
        // The fourth case moves on to the other field, so the first must not be left holding a bad
        // date.
        c.edit->clear();   // such a text never leaves its field
    }
}

TEST_F(DateEditWindow, ADateThatDoesNotExistIsRefusedOnExitAndKeepsTheFocus)
{
    // Types into the date field and leaves it with Tab.
    const auto leave = [&](const char *typed) {
        SCOPED_TRACE(typed);
        // Makes the message count below belong to this text alone.
        messages.clear();
        day->setFocus();
        day->clear();
        type(QString::fromUtf8(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    // 2025 is no leap year, the third text lacks its year and the last has day 00.
    for (const char *typed : {"31022025", "29022025", "3102", "00012025"}) {
        leave(typed);
        // Stops the test here if the list is empty, since the next lines read its first entry.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().kind, orbex::ui::MessageKind::Warning);
        EXPECT_EQ(messages.messages().first().text.toStdString(), "Data inválida.");
        EXPECT_EQ(QApplication::focusWidget(), day);
    }
    // A real date, a blank field and a leap day leave quietly.
    for (const char *typed : {"28022025", "", "29022024"}) {
        leave(typed);
        EXPECT_TRUE(messages.messages().isEmpty()) << typed;
        EXPECT_EQ(QApplication::focusWidget(), moment) << typed;
    }
}

// The blank takes the second day position, so 02 still falls in the month. The field reads day 3
// at once, but its text gains the leading zero only on exit.
TEST_F(DateEditWindow, AStrayBlankNeverShiftsTheDigits)
{
    day->setFocus();
    day->clear();
    type(QStringLiteral("3 022025"));
    EXPECT_EQ(day->text(), QStringLiteral("3 /02/2025"));
    EXPECT_EQ(day->date(), QDate(2025, 2, 3));
    QTest::keyClick(day, Qt::Key_Tab);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(day->text(), QStringLiteral("03/02/2025"));   // shown as it was read
}

TEST_F(DateEditWindow, SetAndClear)
{
    day->setDate(QDate(2026, 3, 14));
    EXPECT_EQ(day->text(), QStringLiteral("14/03/2026"));
    moment->setDateTime(QDateTime(QDate(2026, 3, 14), QTime(8, 5, 0)));
    EXPECT_EQ(moment->text(), QStringLiteral("14/03/2026 08:05:00"));
    // Setting only a date on a date-time field resets the time, so 08:05 becomes midnight.
    moment->setDate(QDate(2026, 3, 15));
    EXPECT_EQ(moment->text(), QStringLiteral("15/03/2026 00:00:00"));

    // An invalid date empties the field.
    day->setDate(QDate());
    moment->clear();
    EXPECT_TRUE(day->isBlank());
    EXPECT_EQ(moment->text(), QStringLiteral("  /  /       :  :  "));
}

} // namespace
