#include "module/Module.h"

#include "data/DataModuleLibrary.h"
#include "data/SessionParams.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "errors/TF_Erro.h"
#include "lookup/dialogs/SearchDialogs.h"
#include "orbex/host_api.h"
#include "quality/TF_BloqueioProducao.h"
#include "server/Session.h"
#include "ui/DateFormat.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <stdexcept>

namespace orbex::module {

namespace {

enum class State { NotStarted, Loaded, Released };

struct ModuleState {
    State state = State::NotStarted;
    std::exception_ptr startUpFailure;
    // The windows shown without waiting: they belong to the module until LibExit.
    QList<QPointer<QWidget>> modelessWindows;
    LocalClock localClock;
};

ModuleState &module()
{
    static ModuleState state;
    return state;
}

// The module's short date format, followed by every date its windows show.
constexpr const char *ModuleDateFormat = "dd/MM/yyyy";

// The module-wide windows (the search dialogs, then the error window) need
// the host's QApplication: a host that loads the module before creating it
// gets them from its first DBSync instead of at load.
void createModuleWindows()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    lookup::createSearchDialogs();
    if (!errors::F_Erro())
        errors::createErrorWindow();
}

// The module-wide objects, in creation order; freeModuleObjects frees them in
// the same order.
void createModuleObjects()
{
    createModuleWindows();
    setDataModule_Library(new TDataModule_Library);
}

void freeModuleObjects()
{
    lookup::freeSearchDialogs();
    errors::freeErrorWindow();
    TDataModule_Library *dataModule = DataModule_Library();
    setDataModule_Library(nullptr);
    delete dataModule;
}

// Every exception of the windows' handlers ends in the error window.
void installExceptionHandler() { ui::setExceptionHandler(errors::translateException); }

void requireLoaded(const char *what)
{
    ModuleState &m = module();
    if (m.state == State::Released)
        throw std::logic_error(std::string(what)
                               + ": the module was released by LibExit; unload it and load it again");
    if (m.state == State::NotStarted)
        throw std::logic_error(std::string(what) + ": the module was not started");
    if (m.startUpFailure)
        std::rethrow_exception(m.startUpFailure);
}

db::Engine engineOf(const OrbexDatabaseHandle *handle)
{
    if (!handle || !handle->native)
        throw std::invalid_argument("DBSync: no database handle");
    switch (handle->engine) {
    case ORBEX_ENGINE_SQLITE: return db::Engine::SQLite;
    case ORBEX_ENGINE_POSTGRESQL: return db::Engine::PostgreSQL;
    }
    throw std::invalid_argument("DBSync: unknown database engine " + std::to_string(handle->engine));
}

QDateTime localNow()
{
    const LocalClock &clock = module().localClock;
    return clock ? clock() : QDateTime::currentDateTime();
}

} // namespace

void startUp() noexcept
{
    ModuleState &m = module();
    if (m.state == State::Loaded)
        return;
    m.state = State::Loaded;
    m.startUpFailure = nullptr;
    try {
        // A login of the module's own prepares its session as the host's is.
        server::installSessionSetup();
        createModuleObjects();
        ui::setShortDateFormat(QLatin1String(ModuleDateFormat));
    } catch (...) {
        m.startUpFailure = std::current_exception();
    }
}

void dbSync(const OrbexDatabaseHandle *handle)
{
    requireLoaded("DBSync");
    // The module's windows live in the host's application.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("DBSync: the host has no QApplication");
    const db::Engine engine = engineOf(handle);

    createModuleWindows();
    installExceptionHandler();

    db::Database *database = DataModule_Library()->Database1();
    database->close();
    database->adopt(engine, handle->native);

    const QStringList params = LeParametrosSessao();

    database->release();
    database->setParams(params);
    database->adopt(engine, handle->native);

    DataModule_Library()->siLangDispatcher_Main().setActiveLanguage(sessionLanguage(database->params()));
}

bool clocksAgree(const QDateTime &server, const QDateTime &local)
{
    // The clocks are compared as the wall-clock times they show; time zones
    // play no part.
    const QDateTime serverWall(server.date(), server.time(), Qt::UTC);
    const QDateTime localWall(local.date(), local.time(), Qt::UTC);
    constexpr qint64 threeHours = 3 * 60 * 60 * 1000;
    return qAbs(serverWall.msecsTo(localWall)) <= threeHours;
}

void exBloqueioProducao(bool modal)
{
    requireLoaded("Ex_F_BloqueioProducao");
    auto *window = new quality::TF_BloqueioProducao;
    if (!modal) {
        module().modelessWindows.append(window);
        window->show();
        return;
    }
    std::unique_ptr<quality::TF_BloqueioProducao> owned(window);
    if (!clocksAgree(DataHoraServidor(), localNow())) {
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    window->exec();
}

void libExit() noexcept
{
    ModuleState &m = module();
    if (m.state != State::Loaded)
        return;
    try {
        // The windows still open go first: they run on the data module's connection.
        for (const QPointer<QWidget> &window : std::as_const(m.modelessWindows))
            delete window.data();
        m.modelessWindows.clear();
        freeModuleObjects();
    } catch (const std::exception &error) {
        qWarning("orbex: LibExit: %s", error.what());
    }
    ui::setExceptionHandler(nullptr);
    m.state = State::Released;
}

void setLocalClock(LocalClock clock) { module().localClock = std::move(clock); }

} // namespace orbex::module
