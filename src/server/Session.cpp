#include "Session.h"

#include "SqliteRoutines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace orbex::server {

namespace {

// The session's private tables, the same on both engines: the IN-list
// CLAUSULA_IN (two workstations ticking rows under one key never see each
// other's rows) and the host's hand-over rows ORBEX_SESSION.
const char *const sqliteSession =
    "PRAGMA case_sensitive_like = ON;"
    "PRAGMA foreign_keys = ON;"
    "CREATE TEMP TABLE IF NOT EXISTS CLAUSULA_IN ("
    "  CHAVE INTEGER NOT NULL, NUMERO NUMERIC, CARACTER VARCHAR(4000), DATA TIMESTAMP);"
    "CREATE INDEX IF NOT EXISTS temp.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, NUMERO);"
    "CREATE TEMP TABLE IF NOT EXISTS ORBEX_SESSION ("
    "  NAME VARCHAR(100) NOT NULL, C_VALUE VARCHAR(4000), N_VALUE NUMERIC);";

// Checked first so that a second preparation raises no notice.
const char *const postgresSession =
    "DO $$ BEGIN"
    "  IF to_regclass('pg_temp.clausula_in') IS NULL THEN"
    "    CREATE TEMP TABLE clausula_in ("
    "      chave numeric(18,0) NOT NULL, numero numeric, caracter varchar(4000), data timestamp(0));"
    "    CREATE INDEX clausula_in_chave ON clausula_in (chave, numero);"
    "  END IF;"
    "  IF to_regclass('pg_temp.orbex_session') IS NULL THEN"
    "    CREATE TEMP TABLE orbex_session ("
    "      name varchar(100) NOT NULL, c_value varchar(4000), n_value numeric);"
    "  END IF;"
    "END $$";

void prepareSqlite(sqlite3 *db)
{
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 10000);
    registerSqliteRoutines(db);
    char *error = nullptr;
    if (sqlite3_exec(db, sqliteSession, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw db::DatabaseError(message, QString::number(sqlite3_extended_errcode(db)));
    }
}

void preparePostgres(PGconn *conn)
{
    PGresult *res = PQexec(conn, postgresSession);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    QString message;
    QString state;
    if (!ok) {
        const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char *code = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        message = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
        state = QString::fromLatin1(code ? code : "");
    }
    PQclear(res);
    if (!ok)
        throw db::DatabaseError(message.isEmpty() ? QStringLiteral("connection to the server lost") : message, state);
}

} // namespace

void prepareSession(db::Engine engine, void *nativeHandle)
{
    if (!nativeHandle)
        throw db::DatabaseError(QStringLiteral("no database session to prepare"));
    if (engine == db::Engine::SQLite)
        prepareSqlite(static_cast<sqlite3 *>(nativeHandle));
    else
        preparePostgres(static_cast<PGconn *>(nativeHandle));
}

void installSessionSetup()
{
    db::Database::setSessionSetup(&prepareSession);
}

} // namespace orbex::server
