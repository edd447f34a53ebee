/*
 * Loads the module and finds its three exports, which callers then reach as function pointers that
 * hold only while this object lives.
 */
#include "host/ModuleLibrary.h"

#include "host/HostSession.h"

#include <dlfcn.h>
#include <stdexcept>

namespace orbex::host {

ModuleLibrary::ModuleLibrary(const QString &path) : m_path(path)
{
    // RTLD_LOCAL: the module keeps its own copies of the libraries it carries.
    m_handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw std::runtime_error(oneLine(QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())))
                                     .toStdString());
    // A constructor that throws never gets its destructor run, so the handle is closed here by
    // hand before the exception goes on.
    try {
        DBSync = reinterpret_cast<OrbexDBSyncFn>(resolve("DBSync"));
        Ex_F_BloqueioProducao = reinterpret_cast<OrbexShowWindowFn>(resolve("Ex_F_BloqueioProducao"));
        LibExit = reinterpret_cast<OrbexLibExitFn>(resolve("LibExit"));
    } catch (...) {
        dlclose(m_handle);
        throw;
    }
}

ModuleLibrary::~ModuleLibrary() { dlclose(m_handle); }

void *ModuleLibrary::resolve(const char *name)
{
    dlerror();
    void *symbol = dlsym(m_handle, name);
    // The address alone decides: a symbol that exists but is null counts as not exported.
    if (!symbol)
        throw std::runtime_error(
            QStringLiteral("the module %1 does not export %2").arg(m_path, QLatin1String(name)).toStdString());
    return symbol;
}

} // namespace orbex::host
