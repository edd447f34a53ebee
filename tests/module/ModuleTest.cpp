/*
 * Calls the module's entry points as a host program would and watches the windows, language and
 * errors that result. The order is fixed: startUp() creates the shared dialogs and the data
 * module, dbSync() takes over the host's connection and its session rows, exBloqueioProducao()
 * opens the window modally or not, and libExit() releases everything. The fixture does the first
 * and last step around each engine test, while the plain tests at the end do so themselves. Modal
 * calls block, so timers set beforehand close the windows.
 */
#include "data/DataModuleLibrary.h"
#include "errors/TF_Erro.h"
#include "lookup/dialogs/SearchDialogs.h"
#include "db/Database.h"
#include "db/Query.h"
#include "module/Module.h"
#include "orbex/host_api.h"
#include "quality/TF_BloqueioProducao.h"
#include "server/Schema.h"
#include "server/Session.h"
#include "ServerClock.h"
#include "support/Engines.h"
#include "support/ServerDatabase.h"
#include "ui/DateFormat.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <optional>

using namespace orbex;

namespace {

const QString ClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// The quality-control windows that exist now.
QList<QWidget *> qualityWindows()
{
    // topLevelWidgets() includes hidden windows, so an empty result means that the windows were
    // destroyed, not merely closed.
    QList<QWidget *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("F_BloqueioProducao"))
            found << window;
    return found;
}

// Closes each modal window as soon as it is shown and keeps track of it.
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        // With interval 0 the timer fires on each pass of the event loop, including the one a
        // modal window runs while its caller is blocked.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // The window just closed may still be the active modal one on the next tick and must
            // not be recorded twice. If it was destroyed, its QPointer is null and matches
            // nothing, so a new window at the same address still counts.
            if (!modal || (!seen.isEmpty() && seen.last() == modal))
                return;
            seen << modal;
            // Set anew for each window and true only if the first still exists when the second
            // appears.
            firstAliveWhenSecondShown = seen.size() == 2 && !seen.first().isNull();
            test::saveScreenshot(modal, QStringLiteral("TF_BloqueioProducao"));
            modal->close();
        });
        m_timer.start();
    }
    // A QPointer becomes null when its widget is destroyed, which is how the tests see that a
    // window is gone.
    QList<QPointer<QWidget>> seen;
    bool firstAliveWhenSecondShown = false;

private:
    QTimer m_timer;
};

class ModuleLifecycle : public test::SchemaEngineTest {
protected:
    void SetUp() override
    {
        SchemaEngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // Hands over the test's own open connection as the host would, so rows written through
        // testDb() are what the module reads.
        handle = {static_cast<int32_t>(engine()), testDb().nativeHandle()};
        module::startUp();
    }

    void TearDown() override
    {
        // The module works on the test's connection and must let go of it before the base class
        // tears the database down. Tests that called libExit() themselves lose nothing, as a
        // second call has no effect.
        module::libExit();
        // A test's clock may refer to its local variables, so it must not stay installed after the
        // test.
        module::setLocalClock(nullptr);
        SchemaEngineTest::TearDown();
    }

    void writeSessionRow(const QString &name, const QString &value, int number)
    {
        test::addSessionRow(testDb(), name, value, number);
    }

    int sessionRowsLeft() { return int(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM orbex_session"))); }

    // The server's clock stands still, so that the boundary cases are exact.
    void freezeServerClock(const QDateTime &at) { test::freezeServerClock(testDb(), at); }

    OrbexDatabaseHandle handle{};
    ui::ScriptedMessages messages;
};

TEST_P(ModuleLifecycle, DBSyncConsumesTheSessionRowsAndSelectsTheLanguage)
{
    struct Case {
        std::optional<QString> language;
        int expected;
    };
    // The rounds share one module run. "x" comes right after "3", so its result 1 shows a fall
    // back to the default rather than a language left from the round before.
    for (const Case &c : {Case{QStringLiteral("3"), 3}, Case{QStringLiteral("x"), 1}, Case{std::nullopt, 1},
                          Case{QStringLiteral("2"), 2}}) {
        SCOPED_TRACE(c.language.value_or(QStringLiteral("(none)")).toStdString());
        writeSessionRow(QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("5"), 1);
        QStringList expectedParams{QStringLiteral("DEFAULT COMPANY=5")};
        if (c.language) {
            writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), *c.language, 2);
            expectedParams << QStringLiteral("LANGUAGE=") + *c.language;
        }

        module::dbSync(&handle);

        db::Database *database = DataModule_Library()->Database1();
        // The "*BDE*" prefix is dropped from each name. Comparing the whole list also shows that
        // no parameter of an earlier round remains.
        EXPECT_EQ(database->params(), expectedParams);
        EXPECT_TRUE(database->isOpen());
        EXPECT_TRUE(database->isAdopted());
        EXPECT_EQ(sessionRowsLeft(), 0);
        EXPECT_EQ(DataModule_Library()->siLangDispatcher_Main().activeLanguage(), c.expected);
    }
}

TEST_P(ModuleLifecycle, AfterDBSyncAHandlersErrorShowsTheServersTextInTheErrorWindow)
{
    // The pattern 'unique constraint' occurs within the error thrown below, so its message is
    // shown in place of the server's text.
    testDb().executeDirect(QStringLiteral(
        "INSERT INTO traducao_mensagem_erro (ordem, padrao, mensagem) VALUES (1, 'unique constraint', 'Registro já existe.')"));
    module::dbSync(&handle);
    ASSERT_NE(errors::F_Erro(), nullptr);

    QString shown;
    // Set before the error is raised, since the error window is modal and guard() returns only
    // after it has closed.
    QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget() != errors::F_Erro())
            return;
        shown = errors::F_Erro()->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        errors::F_Erro()->SpeedButton1Click();
    });
    ui::guard(nullptr, [] { throw std::runtime_error("ERROR: duplicate key violates unique constraint \"pk\""); });

    EXPECT_EQ(shown, QStringLiteral("Registro já existe."));
    EXPECT_EQ(errors::F_Erro()->sMensagemTecnica,
              QStringLiteral("ERROR: duplicate key violates unique constraint \"pk\""));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(ModuleLifecycle, TheSearchDialogsAndTheErrorWindowLiveFromStartUpToLibExit)
{
    EXPECT_NE(lookup::F_PesquisaGlobal5(), nullptr);
    EXPECT_NE(lookup::F_PesquisaGlobal2(), nullptr);
    EXPECT_NE(lookup::F_PesquisaGlobal(), nullptr);
    EXPECT_NE(lookup::F_PesquisaGlobal5Report(), nullptr);
    EXPECT_NE(errors::F_Erro(), nullptr);
    module::libExit();
    // After release the search dialogs' accessors throw, whereas F_Erro() returns null, so callers
    // have to treat the two differently.
    EXPECT_THROW(lookup::F_PesquisaGlobal5(), std::logic_error);
    EXPECT_THROW(lookup::F_PesquisaGlobal5Report(), std::logic_error);
    EXPECT_EQ(errors::F_Erro(), nullptr);
}

TEST_P(ModuleLifecycle, AfterDBSyncAnAccountingErrorListsTheSessionsInconsistencies)
{
    module::dbSync(&handle);
    // db_user() files the row under the user of this connection, the one whose inconsistencies the
    // error window lists.
    testDb().executeDirect(QStringLiteral(
        "INSERT INTO INCONSISTENCIA_CONTABIL_PENDENTE (USUARIO, CODIGO_EMPRESA, CHAVE, ESPECIE, DESCRICAO_ERRO) "
        "SELECT db_user(), 1, 10, 'NF-e', 'Conta contábil não parametrizada'"));
    QList<QPointer<QWidget>> shown;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Skips a window that is closed but still the active modal one, so the size checked below
        // counts windows and not timer ticks.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            shown << modal;
            modal->close();
        }
    });
    closer.start();
    ui::reportException(nullptr, std::runtime_error("ORA-20001: CTB_ONLINE - falha na contabilização"));
    closer.stop();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().isNull());   // the list, released by the error window
    // Neither table may keep a row: the pending one is consumed and the listed one is cleaned up
    // again.
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABIL_PENDENTE")), 0);
    EXPECT_EQ(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABILIZACAO")), 0);
}

TEST_P(ModuleLifecycle, DBSyncLetsADatabaseErrorThrough)
{
    // Without the table the session rows cannot be read, and dbSync must pass that error to its
    // caller instead of carrying on with defaults.
    testDb().executeDirect(QStringLiteral("DROP TABLE orbex_session"));
    EXPECT_THROW(module::dbSync(&handle), std::exception);
}

TEST_P(ModuleLifecycle, TheModalWindowOpensOnlyWhenTheClocksAgreeWithinThreeHours)
{
    const QDateTime server(QDate(2026, 3, 14), QTime(10, 30, 0));
    freezeServerClock(server);
    module::dbSync(&handle);
    struct Case {
        qint64 localMinusServer;   // seconds
        bool opens;
    };
    const qint64 threeHours = 3 * 3600;
    // The limit is inclusive in both directions: 10800 seconds ahead or behind still opens the
    // window, 10801 does not.
    for (const Case &c : {Case{-threeHours, true}, Case{-threeHours - 1, false}, Case{threeHours, true},
                          Case{threeHours + 1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.localMinusServer);
        // Refers to the loop's current case, so it is valid for this round only; the next round
        // replaces it and TearDown removes the last.
        module::setLocalClock([&] { return server.addSecs(c.localMinusServer); });
        messages.clear();
        ModalCloser closer;

        module::exBloqueioProducao(true);

        EXPECT_EQ(closer.seen.size(), c.opens ? 1 : 0);
        EXPECT_EQ(messages.texts(), c.opens ? QStringList{} : QStringList{ClockWarning});
        EXPECT_TRUE(qualityWindows().isEmpty());   // destroyed either way
    }
}

TEST_P(ModuleLifecycle, EachModalCallCreatesAndDestroysItsOwnWindow)
{
    module::dbSync(&handle);
    ModalCloser closer;
    module::exBloqueioProducao(true);
    module::exBloqueioProducao(true);
    ASSERT_EQ(closer.seen.size(), 2);
    EXPECT_FALSE(closer.firstAliveWhenSecondShown);
    EXPECT_TRUE(closer.seen[0].isNull());
    EXPECT_TRUE(closer.seen[1].isNull());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(ModuleLifecycle, AModelessWindowOpensWhateverTheClockAndLivesUntilLibExit)
{
    freezeServerClock(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0)));
    writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    module::dbSync(&handle);
    // More than 17 days away from the frozen server time, far beyond the three hours a modal call
    // allows, yet no warning is expected.
    module::setLocalClock([] { return QDateTime(QDate(2026, 4, 1), QTime(8, 0, 0)); });

    module::exBloqueioProducao(false);
    module::exBloqueioProducao(false);

    const QList<QWidget *> windows = qualityWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows[0]->isVisible() && windows[1]->isVisible());
    EXPECT_NE(qobject_cast<quality::TF_BloqueioProducao *>(windows[0]), nullptr);
    EXPECT_NE(qobject_cast<ui::TF_Single_Form5 *>(windows[0]), nullptr);
    // English chosen, the window still Portuguese.
    EXPECT_EQ(DataModule_Library()->siLangDispatcher_Main().activeLanguage(), 3);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Controle de Qualidade"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Nobody closed the two windows, so libExit() itself has to destroy them.
    module::libExit();
    EXPECT_TRUE(qualityWindows().isEmpty());
    EXPECT_EQ(DataModule_Library(), nullptr);
}

QC_INSTANTIATE_ENGINES(ModuleLifecycle);

TEST(ModuleRelease, NothingRunsAfterLibExitUntilTheNextStartUp)
{
    // Starts from a different format so that the day-first one below can only come from startUp().
    ui::setShortDateFormat(QStringLiteral("M/d/yy"));
    module::startUp();
    ASSERT_NE(DataModule_Library(), nullptr);
    EXPECT_EQ(ui::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
    module::libExit();
    module::libExit();   // a second one does nothing
    EXPECT_EQ(DataModule_Library(), nullptr);
    const OrbexDatabaseHandle handle{ORBEX_ENGINE_SQLITE, nullptr};
    // The handle has no native connection, which a started module refuses with invalid_argument.
    // Getting logic_error shows that the module's state is checked first.
    EXPECT_THROW(module::dbSync(&handle), std::logic_error);
    EXPECT_THROW(module::exBloqueioProducao(false), std::logic_error);
}

TEST(ModuleHandle, DBSyncRefusesAHandleItCannotUse)
{
    module::startUp();
    // Only its address is used, as a native handle that is not null, so the unknown engine number
    // 7 is the sole reason to refuse that handle.
    int dummy = 0;
    const OrbexDatabaseHandle noNative{ORBEX_ENGINE_SQLITE, nullptr};
    const OrbexDatabaseHandle unknownEngine{7, &dummy};
    // The cast gives the null entry the same type as the other two; a bare nullptr would keep the
    // list's element type from being deduced.
    for (const OrbexDatabaseHandle *handle : {static_cast<const OrbexDatabaseHandle *>(nullptr), &noNative, &unknownEngine})
        EXPECT_THROW(module::dbSync(handle), std::invalid_argument);
    module::libExit();
}

} // namespace
