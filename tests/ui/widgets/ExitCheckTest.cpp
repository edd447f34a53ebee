/*
 * Checks when a handler registered with onExit runs and where the focus ends up if it throws. The
 * fixture counts exits from the first two of three fields, and each test swaps in its own check
 * for the first one. Key presses then move the focus, and the tests compare the counters, the
 * focused field and the exception texts reported. The window must be active before focus is set,
 * or the presses have no target.
 */
#include "ui/Guard.h"
#include "ui/widgets/ExitCheck.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orbex::ui;

namespace {

// Three fields in tab order; the first two have exit checks that count.
class ExitChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        for (QLineEdit *field : {first, second, third})
            layout->addWidget(field);
        // Counts before running the check, so a check that throws is still counted. firstCheck is
        // read at each exit, so a test can replace it after registration.
        onExit(first, [this] { ++firstExits; firstCheck(); });
        onExit(second, [this] { ++secondExits; });
        setExceptionHandler([this](QObject *, const std::exception &e) { reported << QString::fromUtf8(e.what()); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }
    // The handler captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { setExceptionHandler(nullptr); }

    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // A real message box over the window, closed as soon as it shows.
    static void showMessageBox()
    {
        // Queued before the box opens because warning() blocks; the timer fires inside the box's
        // own event loop and closes it.
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Aviso"), QStringLiteral("Campo inválido"));
    }

    QWidget window;
    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
    QLineEdit *third = new QLineEdit;
    std::function<void()> firstCheck = [] {};
    int firstExits = 0;
    int secondExits = 0;
    QStringList reported;
};

TEST_F(ExitChecks, LeavingTheFieldRunsItsHandlerOnce)
{
    press(Qt::Key_Tab);
    EXPECT_EQ(firstExits, 1);
    EXPECT_EQ(QApplication::focusWidget(), second);
    third->setFocus();   // the code moving the focus counts as leaving too
    EXPECT_EQ(secondExits, 1);
    EXPECT_EQ(firstExits, 1);
}

// SilentAbort returns the focus with nothing reported, while another exception also has its text
// reported. The second field's counter stays 0 although Tab was heading there.
TEST_F(ExitChecks, AFailedCheckPutsTheFocusBackWithoutCheckingTheFieldPassedThrough)
{
    struct Case {
        std::function<void()> check;
        QStringList reported;
    };
    for (const Case &c : {Case{[] { throw SilentAbort(); }, {}},
                          Case{[] { throw std::runtime_error("Código inválido"); }, {QStringLiteral("Código inválido")}}}) {
        // No focus call is needed between cases, as the failed check has already put the focus
        // back on the first field.
        firstExits = secondExits = 0;
        reported.clear();
        firstCheck = c.check;
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(firstExits, 1);
        EXPECT_EQ(secondExits, 0);
        EXPECT_EQ(reported, c.reported);
    }
}

// The throw would normally return the focus to the first field, but the handler's own move to the
// third one stands.
TEST_F(ExitChecks, AHandlerThatMovesTheFocusItselfKeepsItsChoice)
{
    firstCheck = [this] {
        third->setFocus();
        throw SilentAbort();
    };
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), third);
    EXPECT_EQ(secondExits, 0);
}

TEST_F(ExitChecks, AMessageBoxShownByTheHandlerDoesNotRunItAgain)
{
    for (bool fails : {false, true}) {
        // The passing round ends in the second field, so this move counts as an exit from it. The
        // counters are therefore reset after it, not before.
        first->setFocus();
        firstExits = secondExits = 0;
        firstCheck = [fails] {
            showMessageBox();
            if (fails)
                throw SilentAbort();
        };
        press(Qt::Key_Tab);
        window.activateWindow();   // what the window manager does when the box goes
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(firstExits, 1);
        EXPECT_EQ(secondExits, 0);
        EXPECT_EQ(QApplication::focusWidget(), fails ? first : second);
    }
}

// The focus goes to a separate top-level window and comes back to the same field, and its check
// does not run.
TEST_F(ExitChecks, AnotherWindowTakingTheFocusIsNoExit)
{
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(firstExits, 0);
}

// Replaces the handler set in SetUp, so the counter stays 0 and Tab moves on as usual.
TEST_F(ExitChecks, AnEmptyHandlerRemovesTheCheck)
{
    onExit(first, {});
    press(Qt::Key_Tab);
    EXPECT_EQ(firstExits, 0);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

} // namespace
