#pragma once

#include "db/Types.h"

#include <QStringList>

namespace orbex::server {

// Prepares a freshly opened session so that the module's SQL runs on it:
// on SQLite registers the server routines (sysdate, next_id, mensagem_erro...)
// and the connection pragmas; on both engines creates the session's private
// tables: the IN-list CLAUSULA_IN and the host's hand-over rows ORBEX_SESSION. Whoever opens a connection calls it once: the
// host, the orbex-db tool, the tests (and Database::open through its hook).
void prepareSession(db::Engine engine, void *nativeHandle);

// The tables of the plant's schema the module cannot start without that the
// session's database lacks, upper-cased: all of them for an empty file (no
// schema), some for a database of another version of the schema.
QStringList missingPlantTables(db::Engine engine, void *nativeHandle);

// Installs prepareSession as the database layer's session set-up.
void installSessionSetup();

} // namespace orbex::server
