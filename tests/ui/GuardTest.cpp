/*
 * Checks that guard stops exceptions at the edge of a handler and passes them to the installed
 * exception handler, and that the scripted messages record what a user would have seen. The
 * HandlerGuard fixture installs a handler that collects reports; the default-handler tests let the
 * error reach ScriptedMessages instead. The handler is shared by the whole process, so a test that
 * sets one must reset it.
 */
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orbex::ui;

namespace {

struct Reported {
    QObject *sender = nullptr;
    QString text;
};

class HandlerGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied into the report because the exception does not outlive its handling.
        setExceptionHandler([this](QObject *sender, const std::exception &e) {
            reports.push_back({sender, QString::fromUtf8(e.what())});
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { setExceptionHandler(nullptr); }

    std::vector<Reported> reports;
    QObject sender;
};

TEST_F(HandlerGuard, DropsTheSilentAbort)
{
    guard(&sender, [] { throw SilentAbort(); });
    EXPECT_TRUE(reports.empty());
}

TEST_F(HandlerGuard, SendsAnyOtherExceptionToTheHandler)
{
    guard(&sender, [] { throw std::runtime_error("Falha ao gravar"); });
    // An int is no std::exception, yet the handler takes only those, so guard has to hand over one
    // of its own with some text in it.
    guard(&sender, [] { throw 42; });
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].sender, &sender);
    EXPECT_EQ(reports[0].text, QStringLiteral("Falha ao gravar"));
    EXPECT_FALSE(reports[1].text.isEmpty());
}

TEST_F(HandlerGuard, GuardedSlotsTakeTheSignalsArgumentsOrNone)
{
    // Any QObject would do as the source; objectNameChanged is used because it carries a string
    // argument and setObjectName emits it at once.
    QTimer timer;
    int withArgs = 0, withoutArgs = 0;
    QObject::connect(&timer, &QTimer::objectNameChanged, &sender,
                     guarded(&sender, [&](const QString &name) {
                         // Counted before the throw, so 1 shows that the slot ran and received the
                         // name.
                         withArgs += name == QStringLiteral("x");
                         throw std::runtime_error("no handler");
                     }));
    // Connected second and so called second: it is reached only if the first slot's exception did
    // not escape into the signal.
    QObject::connect(&timer, &QTimer::objectNameChanged, &sender, guarded(&sender, [&] { ++withoutArgs; }));
    timer.setObjectName(QStringLiteral("x"));   // the exception stops at the guard
    EXPECT_EQ(withArgs, 1);
    EXPECT_EQ(withoutArgs, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, QStringLiteral("no handler"));
}

TEST(DefaultExceptionHandler, ShowsTheErrorTextInAnErrorBox)
{
    ScriptedMessages messages;
    guard(nullptr, [] { throw std::runtime_error("ORA-00001: restrição exclusiva violada"); });
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first(),
              (ScriptedMessages::Message{MessageKind::Error, QStringLiteral("ORA-00001: restrição exclusiva violada")}));
}

TEST(DefaultExceptionHandler, TakesOverWhenTheHandlerItselfFails)
{
    ScriptedMessages messages;
    setExceptionHandler([](QObject *, const std::exception &) { throw std::runtime_error("connection lost"); });
    // The user must be told of the first error, "original", and not of the handler's own
    // "connection lost".
    guard(nullptr, [] { throw std::runtime_error("original"); });
    setExceptionHandler(nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("original")});
}

TEST(ScriptedMessageService, AnswersQuestionsInOrderAndRecordsEveryMessage)
{
    ScriptedMessages messages;
    // Answers are used up by questions only, so the warning in between takes none: q1 gets true
    // and q2 false.
    messages.answer(true);
    messages.answer(false);
    warning(QStringLiteral("w"));
    EXPECT_TRUE(confirmation(QStringLiteral("q1")));
    EXPECT_FALSE(confirmation(QStringLiteral("q2")));
    EXPECT_FALSE(confirmation(QStringLiteral("q3")));   // nothing scripted: "&Não"
    information(QStringLiteral("i"));
    EXPECT_EQ(messages.texts(), (QStringList{"w", "q1", "q2", "q3", "i"}));
    EXPECT_EQ(messages.messages()[1].kind, MessageKind::Confirmation);
    EXPECT_EQ(messages.messages()[4].kind, MessageKind::Information);
    // Only q3 found no answer waiting, and it counts as one unanswered question besides being
    // refused.
    EXPECT_EQ(messages.unanswered(), 1);
}

} // namespace
