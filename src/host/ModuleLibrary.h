#pragma once

#include "orbex/host_api.h"

#include <QString>

namespace orbex::host {

// The module, loaded with dlopen and unloaded when the object goes.
class ModuleLibrary {
public:
    // Throws std::runtime_error (one line) when the file cannot be loaded or
    // lacks one of the exports.
    explicit ModuleLibrary(const QString &path);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    OrbexDBSyncFn DBSync = nullptr;
    OrbexShowWindowFn Ex_F_BloqueioProducao = nullptr;
    OrbexLibExitFn LibExit = nullptr;

private:
    void *resolve(const char *name);

    QString m_path;
    void *m_handle = nullptr;
};

} // namespace orbex::host
