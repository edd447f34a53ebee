// orbex-host: the smallest ERP client. Opens the database, leaves the
// module its session rows, loads libcontrolequalidade.so from beside itself
// and calls DBSync, Ex_F_BloqueioProducao and LibExit in that order.
// Every failure is one line on stderr and a non-zero exit.

#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ModuleLibrary.h"
#include "host/SessionRows.h"
#include "host/WindowCapture.h"
#include "server/Session.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace orbex::host;

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "orbex-host: %s\n", qPrintable(oneLine(message)));
}

bool anyWindowShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return true;
    return false;
}

HostSession openDatabase(const HostOptions &options)
{
    HostSession session = options.pgConninfo.isEmpty() ? HostSession::openSqlite(options.sqliteFile)
                                                        : HostSession::openPostgres(options.pgConninfo);
    // An empty file opens as a database, one of another schema too: neither
    // is a plant's, and the module would fail on its first statement.
    const QStringList missing = orbex::server::missingPlantTables(session.engine(), session.native());
    if (!missing.isEmpty()) {
        const QString which = options.pgConninfo.isEmpty() ? options.sqliteFile : QStringLiteral("PostgreSQL");
        throw std::runtime_error(
            QStringLiteral("%1 não é um banco de dados da planta desta versão (faltam as tabelas %2): crie-o com "
                           "\"orbex-db create\"")
                .arg(which, missing.join(QStringLiteral(", ")))
                .toStdString());
    }
    orbex::server::prepareSession(session.engine(), session.native());
    writeSessionRows(session, options);
    return session;
}

// Qt aborts the process when it finds no screen; say so in one line instead.
bool screenAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int runModule(const HostOptions &options, const HostSession &session)
{
    ModuleLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libcontrolequalidade.so")));
    const OrbexDatabaseHandle handle{static_cast<int32_t>(session.engine()), session.native()};
    try {
        module.DBSync(nullptr, &handle, nullptr);
    } catch (const std::exception &error) {
        module.LibExit();
        throw std::runtime_error(std::string("DBSync failed: ") + error.what());
    }

    std::unique_ptr<WindowCapture> capture;
    if (!options.screenshot.isEmpty()) {
        capture = std::make_unique<WindowCapture>(options.screenshot);
        capture->arm();
    }
    module.Ex_F_BloqueioProducao(nullptr, options.modeless ? 0 : 1);
    if (options.modeless && anyWindowShown())
        QApplication::exec();
    module.LibExit();

    // A message shown on the way fails the run even when the picture was
    // taken: the picture is then of a window that could not do its work.
    if (capture && (!capture->written() || !capture->failure().isEmpty())) {
        fail(capture->failure().isEmpty() ? QStringLiteral("the module showed no window; no screenshot written")
                                          : capture->failure());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    try {
        options = parseHostOptions(arguments);
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(usage()), stdout);
        return 0;
    }
    // The module names its workstation after the terminal client, as on a
    // terminal server.
    if (options.terminal)
        qputenv("ClientName", options.terminal->toLocal8Bit());
    // A screenshot needs no screen.
    if (!options.screenshot.isEmpty() && !screenAvailable())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    try {
        // The database first: its failures need no screen to be told.
        const HostSession session = openDatabase(options);
        if (!screenAvailable()) {
            fail(QStringLiteral("no screen to show the module on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)"));
            return 1;
        }
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("orbex-host"));
        QApplication::setApplicationDisplayName(QStringLiteral("Orbex"));
        return runModule(options, session);
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
    } catch (...) {
        fail(QStringLiteral("unexpected failure"));
    }
    return 1;
}
