// The module's three exports, with C linkage, as include/orbex/host_api.h
// declares them; everything else in the library is hidden (exports.map).

#include "module/Module.h"
#include "orbex/host_api.h"
#include "ui/Guard.h"

extern "C" {

void DBSync(void *, const OrbexDatabaseHandle *db, void *) { orbex::module::dbSync(db); }

void Ex_F_BloqueioProducao(void *, uint8_t modal)
{
    // What goes wrong here is shown by the module's exception handler.
    orbex::ui::guard(nullptr, [&] { orbex::module::exBloqueioProducao(modal != 0); });
}

void LibExit(void) { orbex::module::libExit(); }

}
