#pragma once

#include <QString>

namespace orbex::db { class Database; }

namespace orbex::server {

// Creates every table, view, sequence, index and server function the module
// uses, on the engine of `db` (which must be open and empty).
void createSchema(db::Database &db);

// Runs the statements of an SQL script of the database side's resources
// (":/server/NAME"), in order.
void runSqlScript(db::Database &db, const QString &name);

// True when the database holds no object of its own yet (SQLite: nothing in
// the file; PostgreSQL: nothing in the current schema).
bool databaseIsEmpty(db::Database &db);

} // namespace orbex::server
