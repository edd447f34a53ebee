/*
 * Opens a SQLite or PostgreSQL connection and owns its native handle. Each factory returns a
 * session on a working connection, or closes what it opened and throws a one-line error. The
 * engine recorded beside the untyped handle decides which library closes it.
 */
#include "host/HostSession.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

namespace orbex::host {

namespace {
[[noreturn]] void refuse(const QString &message) { throw std::runtime_error(oneLine(message).toStdString()); }
} // namespace

// Trims the ends and turns each run of blanks or line breaks into one space; libpq's messages
// often span several lines.
QString oneLine(const QString &text) { return text.simplified(); }

HostSession HostSession::openSqlite(const QString &file)
{
    sqlite3 *handle = nullptr;
    // Read-write on an existing file only: the host never creates a database.
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even on failure. The message belongs to it, so it is
        // copied before the handle is closed.
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        refuse(QStringLiteral("cannot open the database %1: %2").arg(file, reason));
    }
    // Opening reads nothing; the first statement finds out whether the file
    // is a database at all.
    char *error = nullptr;
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error ? error : sqlite3_errmsg(handle));
        sqlite3_free(error);
        sqlite3_close_v2(handle);
        refuse(QStringLiteral("cannot open the database %1: %2").arg(file, reason));
    }
    return HostSession(db::Engine::SQLite, handle);
}

HostSession HostSession::openPostgres(const QString &conninfo)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn)
        refuse(QStringLiteral("cannot connect to PostgreSQL: out of memory"));
    // A failed connection still returns an object, which holds the reason and must be released
    // with PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        refuse(QStringLiteral("cannot connect to PostgreSQL: %1").arg(reason));
    }
    PQsetClientEncoding(conn, "UTF8");
    return HostSession(db::Engine::PostgreSQL, conn);
}

HostSession::HostSession(HostSession &&other) noexcept : m_engine(other.m_engine), m_native(other.m_native)
{
    // Leaves the source with nothing to close, so the handle is closed once.
    other.m_native = nullptr;
}

HostSession::~HostSession()
{
    if (!m_native)
        return;
    if (m_engine == db::Engine::SQLite)
        sqlite3_close_v2(static_cast<sqlite3 *>(m_native));
    else
        PQfinish(static_cast<PGconn *>(m_native));
}

} // namespace orbex::host
