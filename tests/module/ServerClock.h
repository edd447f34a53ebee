#pragma once

#include <QDateTime>

namespace orbex::db { class Database; }

namespace orbex::test {

// Replaces the server routine sysdate() on this session's database with one
// that always answers `at`: the server's clock stands still.
void freezeServerClock(db::Database &session, const QDateTime &at);

} // namespace orbex::test
