/*
 * Checks the orbex-host program and the module library it loads, both from outside as a child
 * process and from inside by loading the module into the test. Child runs go through runHost,
 * which collects exit status, exit code and stderr in a HostRun; runs that must fail are then held
 * to expectOneLineFailure. The in-process tests look up the exports with dlsym, hand the test's
 * own connection to DBSync before anything else, and call LibExit before dlclose. Databases and
 * files are prepared, and connections to them closed where the file itself matters, before the
 * host is started.
 */
#include "db/Database.h"
#include "db/Query.h"
#include "orbex/host_api.h"
#include "server/Schema.h"
#include "server/Seed.h"
#include "server/Session.h"
#include "support/Engines.h"
#include "support/ServerDatabase.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace orbex;

namespace {

// The starting values describe a crashed run, so a HostRun that was never filled cannot pass for a
// success.
struct HostRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString stderrText;
};

// Runs the real orbex-host (or a copy of it) on the offscreen platform, or
// with no screen at all.
HostRun runHost(const QStringList &arguments, const QString &program = QStringLiteral(ORBEX_HOST_PATH),
                bool screen = true)
{
    // A fresh, empty runtime folder for each run. Wayland clients look there for a default socket
    // even without WAYLAND_DISPLAY, so the desktop's own folder could give the run a screen it
    // must not have. Declared before the process, it is removed after it.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the developer's session has set is dropped, so the screen parameter alone decides
    // whether the host finds a platform.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    if (screen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(program, arguments);
    host.waitForFinished(180000);
    return {host.exitStatus(), host.exitCode(), QString::fromLocal8Bit(host.readAllStandardError())};
}

// The host's failure rule: a normal exit with a non-zero status and one line
// on stderr that starts with `says`.
void expectOneLineFailure(const HostRun &run, const QString &says)
{
    // Separates an orderly end from a crash, which could also come with a non-zero code.
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_NE(run.exitCode, 0);
    // The offscreen platform's own note when a window shows is not the host's.
    QString text = run.stderrText;
    text.remove(QStringLiteral("This plugin does not support propagateSizeHints()\n"));
    // Takes off the line's own newline, so that a newline found below can only mean a second line.
    text = text.trimmed();
    EXPECT_TRUE(text.startsWith(says)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.toStdString();
}

// Turns the scratch database into the host's options: --db with a file path for SQLite, --pg with
// a connection string otherwise.
QStringList databaseArguments(const test::ScratchDatabase &scratch)
{
    if (scratch.engine() == db::Engine::SQLite)
        return {QStringLiteral("--db"), scratch.sqlitePath()};
    return {QStringLiteral("--pg"), scratch.pgConninfo()};
}

class Host : public test::SchemaEngineTest {
protected:
    // Counts the whole table, whatever the names in it, to show whether DBSync has emptied it.
    int sessionRows() { return int(test::count(testDb(), QStringLiteral("SELECT COUNT(*) FROM orbex_session"))); }
};

TEST_P(Host, WritesAScreenshotOfTheModuleWindowAndExitsCleanly)
{
    server::SeedOptions seed;
    seed.labels = 200;
    server::seed(testDb(), seed);
    QTemporaryDir out;
    // The window is opened both ways, because a modal window holds its caller in a loop of its own
    // while a modeless one returns at once; the picture has to be written and the run has to end
    // in either case.
    for (bool modeless : {false, true}) {
        SCOPED_TRACE(modeless ? "modeless" : "modal");
        const QString png = out.filePath(modeless ? QStringLiteral("modeless.png") : QStringLiteral("modal.png"));
        QStringList arguments = databaseArguments(server->scratch);
        arguments << QStringLiteral("--company") << QStringLiteral("1") << QStringLiteral("--language")
                  << QStringLiteral("3") << QStringLiteral("--screenshot") << png;
        if (modeless)
            arguments << QStringLiteral("--modeless");

        const HostRun run = runHost(arguments);

        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
        QImageReader picture(png);
        EXPECT_EQ(picture.format(), "png");
        const QImage image = picture.read();
        EXPECT_FALSE(image.isNull());
        // A lower bound only: it rejects a picture too small to be the window without fixing the
        // window's size.
        EXPECT_GT(image.width(), 100);
    }
}

// The host API in this process, exactly as orbex-host uses it.
TEST_P(Host, LoadsTheModuleInProcessThroughItsExports)
{
    // RTLD_NOW resolves every function at load, so a missing one fails here and not in a later
    // call. RTLD_LOCAL keeps the module's symbols from serving libraries loaded afterwards.
    void *library = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns untyped addresses; the function types come from host_api.h and must match the
    // exports. The addresses are valid only until dlclose.
    auto dbSync = reinterpret_cast<OrbexDBSyncFn>(dlsym(library, "DBSync"));
    auto show = reinterpret_cast<OrbexShowWindowFn>(dlsym(library, "Ex_F_BloqueioProducao"));
    auto libExit = reinterpret_cast<OrbexLibExitFn>(dlsym(library, "LibExit"));
    ASSERT_TRUE(dbSync && show && libExit);
    // The mangled name of orbex::module::startUp(), a function inside the module; null shows that
    // it is not exported.
    EXPECT_EQ(dlsym(library, "_ZN5orbex6module7startUpEv"), nullptr);   // nothing else leaves the module

    {
        // Plants a leftover session row that DBSync has to clear. The scope ends this statement
        // before the module gets the connection.
        db::Query insert(&testDb());
        insert.setText(QStringLiteral("INSERT INTO orbex_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)"));
        insert.execSql();
    }
    // Carries the engine as a number and the native handle of the test's open connection, so the
    // module works in the same database session instead of opening one.
    const OrbexDatabaseHandle handle{static_cast<int32_t>(engine()), testDb().nativeHandle()};
    dbSync(nullptr, &handle, nullptr);
    EXPECT_EQ(sessionRows(), 0);

    // Returns while the window stays open, as the check after it needs.
    show(nullptr, 0);
    // Looks the window up by object name among the application's top-level windows, since its
    // class is known only inside the module. The module shares this process's QApplication.
    auto windowShown = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("F_BloqueioProducao") && window->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(windowShown());

    libExit();
    EXPECT_FALSE(windowShown());
    // A failure inside DBSync reaches the host as a C++ exception.
    EXPECT_THROW(dbSync(nullptr, &handle, nullptr), std::exception);
    dlclose(library);

    // Unloading leaves nothing behind: loaded anew, the module starts afresh.
    EXPECT_EQ(dlopen(MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    library = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The old addresses ended with the unloaded copy and have to be looked up again.
    dbSync = reinterpret_cast<OrbexDBSyncFn>(dlsym(library, "DBSync"));
    libExit = reinterpret_cast<OrbexLibExitFn>(dlsym(library, "LibExit"));
    // The same call that threw after LibExit now succeeds, so no state of the first load has
    // survived.
    EXPECT_NO_THROW(dbSync(nullptr, &handle, nullptr));
    libExit();
    dlclose(library);
}

// The host's statements and the module's share one session; each side's
// copy of the database layer must keep clear of the other's.
TEST_P(Host, TheModuleRunsBesideTheHostsOwnStatements)
{
    db::Query hostStatement(&testDb());
    hostStatement.setText(QStringLiteral("SELECT COUNT(*) FROM orbex_session WHERE n_value > :n"));
    hostStatement.param(QStringLiteral("n")).setAsInteger(0);
    // Opened before the module is loaded, so that the module's statements run while this one is
    // still held on the shared session.
    hostStatement.open();   // prepared, and kept while its text stays

    void *library = dlopen(MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<OrbexDBSyncFn>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<OrbexLibExitFn>(dlsym(library, "LibExit"));
    const OrbexDatabaseHandle handle{static_cast<int32_t>(engine()), testDb().nativeHandle()};
    EXPECT_NO_THROW(dbSync(nullptr, &handle, nullptr));
    libExit();
    dlclose(library);
    // Runs the held statement again. Prepared statement names belong to the PostgreSQL session, so
    // a name used by both copies could collide; this also shows that LibExit left the host's
    // connection open.
    EXPECT_NO_THROW(hostStatement.open());
}

QC_INSTANTIATE_ENGINES(Host);

// One way to make the host fail: how to build its arguments, and what its line on stderr must say.
struct FailureCase {
    const char *name;
    // Called inside the test and not when the cases are registered, since it may create files in a
    // folder that exists only during that test.
    std::function<QStringList(const QString &folder)> arguments;
    const char *says = "orbex-host: ";   // how the line starts
    const char *alsoSays = "";           // and what else it holds, the file's name standing for %1
};

// A plant database file made in the folder, its schema only.
QString plantFile(const QString &folder)
{
    server::installSessionSetup();
    const QString file = folder + QStringLiteral("/plant.db");
    db::Database database(QStringLiteral("Plant file"));
    database.setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + file});
    database.open();
    server::createSchema(database);
    // Moves everything from the write-ahead log into the main file and empties the log. The file
    // then holds the schema by itself, and a page damaged in it is not hidden by a newer copy in
    // the log.
    database.executeDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    database.close();
    return file;
}


// GoogleTest finds this by the argument's namespace and uses it to print the parameter; otherwise
// it would dump the struct's bytes.
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class HostFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HostFailure, EndsWithOneLineAndANonZeroStatus)
{
    QTemporaryDir folder;
    const FailureCase &c = GetParam();
    // Also creates the case's files, so it has to run before the host starts.
    const QStringList arguments = c.arguments(folder.path());
    const HostRun run = runHost(arguments);
    expectOneLineFailure(run, QString::fromUtf8(c.says));
    // For {"--db", file} the index is 0 and the value at 1 is the file. Without --db indexOf gives
    // -1, so the first argument is taken; that does no harm, as those cases have no %1 to fill.
    const QString file = arguments.value(arguments.indexOf(QStringLiteral("--db")) + 1);
    EXPECT_TRUE(run.stderrText.contains(QString::fromUtf8(c.alsoSays).arg(file))) << run.stderrText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostFailure,
    ::testing::Values(
        FailureCase{"MissingDatabaseFile",
                    [](const QString &folder) { return QStringList{"--db", folder + "/missing.db"}; }},
        FailureCase{"NotADatabase",
                    [](const QString &folder) {
                        QFile file(folder + "/notes.db");
                        file.open(QIODevice::WriteOnly);
                        // 32 bytes repeated 200 times make 6400, so the file is long enough to
                        // hold a SQLite header and is refused for its content, not its length.
                        file.write(QByteArray("these are notes, not a database\n").repeated(200));
                        return QStringList{"--db", file.fileName()};
                    }},
        // An empty file opens as a database without a plant's schema;
        // --screenshot ends the run too.
        FailureCase{"EmptyFile",
                    [](const QString &folder) {
                        QFile file(folder + "/empty.db");
                        // Opening for writing is enough to create the file with no bytes in it.
                        file.open(QIODevice::WriteOnly);
                        return QStringList{"--db", file.fileName(), "--screenshot", folder + "/shot.png"};
                    },
                    "orbex-host: ", "%1 não é um banco de dados da planta desta versão (faltam as tabelas PARAMETROS"},
        FailureCase{"AnotherSchema",
                    [](const QString &folder) {
                        const QString file = plantFile(folder);
                        db::Database database(QStringLiteral("Plant file"));
                        database.setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + file});
                        // A single table is dropped from a full schema, so the message must name
                        // that one and no other.
                        database.executeDirect(QStringLiteral("DROP TABLE TRADUCAO_MENSAGEM_ERRO"));
                        return QStringList{"--db", file};
                    },
                    "orbex-host: ", "(faltam as tabelas TRADUCAO_MENSAGEM_ERRO)"},
        // A page the window reads on opening (the parameters' table)
        // overwritten: the user is told which file is damaged, and the run
        // with --screenshot ends.
        FailureCase{"CorruptPage",
                    [](const QString &folder) {
                        const QString file = plantFile(folder);
                        qint64 page = 0, pageSize = 0;
                        {
                            // The scope closes this connection before the file is changed from
                            // outside, so SQLite neither holds the old page nor writes over the
                            // damage.
                            db::Database database(QStringLiteral("Plant file"));
                            database.setParams(
                                {QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + file});
                            page = test::count(database, QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                                        "WHERE name = 'PARAMETROS'"));
                            pageSize = test::count(database, QStringLiteral("PRAGMA page_size"));
                            database.close();
                        }
                        QFile damaged(file);
                        // ReadWrite keeps the existing content; WriteOnly alone would cut the file
                        // to nothing.
                        damaged.open(QIODevice::ReadWrite);
                        // SQLite numbers its pages from 1, so page 5 with pages of 4096 bytes
                        // starts at byte 16384.
                        damaged.seek((page - 1) * pageSize);
                        // Exactly one page is overwritten and the file keeps its length, so the
                        // file header and the other pages stay readable.
                        damaged.write(QByteArray(pageSize, '\xa5'));
                        return QStringList{"--db", file, "--screenshot", folder + "/shot.png"};
                    },
                    "orbex-host: the module showed a message instead of its window: ",
                    "O arquivo de banco de dados %1 está danificado"},
        FailureCase{"UnreachablePostgres",
                    [](const QString &folder) {
                        // A host that begins with a slash is a socket folder to libpq. This one
                        // does not exist, so the connection fails at once and without any network.
                        return QStringList{"--pg", "host=" + folder + "/nowhere port=1 user=qc dbname=qc"};
                    }},
        FailureCase{"BadOption", [](const QString &) { return QStringList{"--company", "abc"}; }},
        FailureCase{"EmptyTerminal", [](const QString &) { return QStringList{"--terminal", " "}; }},
        FailureCase{"TwoDatabases", [](const QString &) { return QStringList{"--db", "a.db", "--pg", "dbname=a"}; }}),
    [](const auto &info) { return std::string(info.param.name); });

// A server that refuses the login: one line, without the connection string
// (it may carry a password).
class HostLogin : public test::EngineTest {};

TEST_P(HostLogin, RefusedByTheServer)
{
    // In a libpq connection string a later keyword replaces an earlier one, so the appended user
    // and password win over those of the test server.
    const QString conninfo =
        qEnvironmentVariable("QC_TEST_PG") + QStringLiteral(" user=no_such_role password=pw-never-shown");
    const HostRun run = runHost({QStringLiteral("--pg"), conninfo});
    expectOneLineFailure(run, QStringLiteral("orbex-host: cannot connect to PostgreSQL"));
    // The role may be named, which tells the user which login failed; the password must not appear
    // anywhere in the output.
    EXPECT_TRUE(run.stderrText.contains(QLatin1String("no_such_role"))) << run.stderrText.toStdString();
    EXPECT_FALSE(run.stderrText.contains(QLatin1String("pw-never-shown")));
}

// PostgreSQL only, since a SQLite file has no login to refuse.
INSTANTIATE_TEST_SUITE_P(Engines, HostLogin, ::testing::Values(db::Engine::PostgreSQL), test::engineName);

// On a good database: without the module beside it, with a library lacking
// the module's exports in its place, or without a screen, the host says so
// in one line and stops.
TEST(HostOnAGoodDatabase, SaysWhatIsMissing)
{
    server::installSessionSetup();
    test::ScratchDatabase scratch(db::Engine::SQLite);
    {
        // The scope closes the connection, so the host later opens a finished database that nobody
        // else holds.
        auto connection = scratch.connect(QStringLiteral("Test"));
        server::createSchema(*connection);
    }
    // Copies of the host: one alone, one beside a library without the exports.
    QTemporaryDir alone, impostor;
    // The host looks for the module beside its own program file, so a copy in another folder
    // decides what it finds there. The owner's execute bit is set to make sure the copy can be
    // started.
    const auto copyHost = [](const QTemporaryDir &folder) {
        const QString copy = folder.filePath(QStringLiteral("orbex-host"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORBEX_HOST_PATH), copy));
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
        return copy;
    };
    const QString hostAlone = copyHost(alone);
    const QString hostBesideImpostor = copyHost(impostor);
    // The impostor takes the file name the host loads, so loading succeeds and the lookup of
    // DBSync is what fails.
    const QString impostorModule = impostor.filePath(QStringLiteral("libcontrolequalidade.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NO_EXPORTS_PATH), impostorModule));
    const QStringList arguments{QStringLiteral("--db"), scratch.sqlitePath()};

    struct Case {
        const char *name;
        HostRun run;
        QString says;
    };
    // All three hosts run while this list is being built, before the first pass of the loop; the
    // trace therefore names the case for the checks only.
    for (const Case &c :
         {Case{"no module", runHost(arguments, hostAlone), QStringLiteral("orbex-host: cannot load the module")},
          Case{"module without exports", runHost(arguments, hostBesideImpostor),
               QStringLiteral("orbex-host: the module %1 does not export DBSync").arg(impostorModule)},
          Case{"no screen", runHost(arguments, QStringLiteral(ORBEX_HOST_PATH), false),
               QStringLiteral("orbex-host: no screen")}}) {
        SCOPED_TRACE(c.name);
        expectOneLineFailure(c.run, c.says);
    }
}

} // namespace
