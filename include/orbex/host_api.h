/* The C interface between the ERP client (the host) and a plug-in module.
 * The host loads the module with dlopen, hands it its open database session
 * through DBSync, opens windows with the Ex_ exports and calls LibExit before
 * unloading it. */
#ifndef ORBEX_HOST_API_H
#define ORBEX_HOST_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ORBEX_ENGINE_SQLITE = 1, ORBEX_ENGINE_POSTGRESQL = 2 };

/* The host's open session: a sqlite3* or a PGconn*. The module adopts it and
 * never closes it. */
typedef struct OrbexDatabaseHandle {
    int32_t engine; /* ORBEX_ENGINE_SQLITE or ORBEX_ENGINE_POSTGRESQL */
    void *native;   /* sqlite3* or PGconn* */
} OrbexDatabaseHandle;

#if defined(__GNUC__)
#define ORBEX_EXPORT __attribute__((visibility("default")))
#else
#define ORBEX_EXPORT
#endif

/* The first and third arguments are the host's own and are ignored.
 * Host and module are C++ built by one toolchain: a failure inside DBSync
 * reaches the host as a C++ exception derived from std::exception, as the
 * original client expected of its plug-ins. */
typedef void (*OrbexDBSyncFn)(void *reserved1, const OrbexDatabaseHandle *db, void *reserved2);
/* modal != 0 shows the window modally and destroys it afterwards. */
typedef void (*OrbexShowWindowFn)(void *reserved, uint8_t modal);
typedef void (*OrbexLibExitFn)(void);

ORBEX_EXPORT void DBSync(void *reserved1, const OrbexDatabaseHandle *db, void *reserved2);
ORBEX_EXPORT void Ex_F_BloqueioProducao(void *reserved, uint8_t modal);
ORBEX_EXPORT void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
