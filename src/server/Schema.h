#pragma once

namespace orbex::db { class Database; }

namespace orbex::server {

// Creates every table, view, sequence, index and server function the module
// uses, on the engine of `db` (which must be open and empty).
void createSchema(db::Database &db);

} // namespace orbex::server
