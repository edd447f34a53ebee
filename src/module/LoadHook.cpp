// Start-up and the last resort at unload. This object is the last one linked
// into the library (see CMakeLists.txt), so its constructor runs after the
// initialisation of everything the module carries, inside the host's dlopen
// (the host has created its QApplication by then).

#include "module/Module.h"

#include <QCoreApplication>

// Named undefined on the link line (--undefined), so that the linker takes
// this object in when it reaches its archive, the last one.
extern const int orbexModuleLoadHook = 1;

namespace {

__attribute__((constructor)) void loadModule() { orbex::module::startUp(); }

// A host that unloads without LibExit must not leave the module's windows
// behind with their code gone.
__attribute__((destructor)) void unloadModule()
{
    if (QCoreApplication::instance())
        orbex::module::libExit();
}

} // namespace
