/*
 * Makes SQL calls to sysdate() return one fixed time, through a stored function on PostgreSQL and
 * a C callback on SQLite.
 */
#include "ServerClock.h"

#include "db/Database.h"

#include <sqlite3.h>
#include <stdexcept>

namespace orbex::test {

namespace {
void frozenSysdate(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *text = static_cast<const QByteArray *>(sqlite3_user_data(context));
    // SQLITE_TRANSIENT has SQLite copy the text, so a result never points into the buffer that
    // later calls share.
    sqlite3_result_text(context, text->constData(), int(text->size()), SQLITE_TRANSIENT);
}
} // namespace

void freezeServerClock(db::Database &session, const QDateTime &at)
{
    // Cuts to whole seconds and drops the zone: 10:30:00.750 becomes 10:30:00.
    const QString text = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (session.engine() == db::Engine::PostgreSQL) {
        session.executeDirect(QStringLiteral("CREATE OR REPLACE FUNCTION sysdate() RETURNS timestamp "
                                             "LANGUAGE sql STABLE AS $$ SELECT timestamp '%1' $$")
                                  .arg(text));
        return;
    }
    // SQLite keeps its routines per connection: the new one replaces the
    // registered one on this session only.
    auto *value = new QByteArray(text.toUtf8());
    const int rc = sqlite3_create_function_v2(static_cast<sqlite3 *>(session.nativeHandle()), "sysdate", 0, SQLITE_UTF8,
                                              value, frozenSysdate, nullptr, nullptr,
                                              [](void *p) { delete static_cast<QByteArray *>(p); });
    // No delete before the throw: SQLite owns the value from the call on and runs the destructor
    // even when registration fails.
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot replace sysdate()");
}

} // namespace orbex::test
