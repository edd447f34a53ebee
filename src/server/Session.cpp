#include "Session.h"

#include "SqliteRoutines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <sqlite3.h>

namespace orbex::server {

namespace {

// The session's private tables, the same on both engines: the IN-list
// CLAUSULA_IN (two workstations ticking rows under one key never see each
// other's rows), the host's hand-over rows ORBEX_SESSION and the accounting
// inconsistency list INCONSISTENCIA_CONTABILIZACAO (filled by
// grava_inconsistencia, shown and emptied by the error window: one
// workstation's reset never empties another's list). On PostgreSQL the
// sequence CTB_ONLINE_ETIQUETA keeps the label the online accounting could
// not post, out of reach of the failing statement's rollback (SQLite keeps it
// in the connection's routines).
const char *const sqliteSession =
    "PRAGMA case_sensitive_like = ON;"
    "PRAGMA foreign_keys = ON;"
    "CREATE TEMP TABLE IF NOT EXISTS CLAUSULA_IN ("
    "  CHAVE INTEGER NOT NULL, NUMERO NUMERIC, CARACTER VARCHAR(4000), DATA TIMESTAMP);"
    "CREATE INDEX IF NOT EXISTS temp.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, NUMERO);"
    "CREATE TEMP TABLE IF NOT EXISTS ORBEX_SESSION ("
    "  NAME VARCHAR(100) NOT NULL, C_VALUE VARCHAR(4000), N_VALUE NUMERIC);"
    "CREATE TEMP TABLE IF NOT EXISTS INCONSISTENCIA_CONTABILIZACAO ("
    "  CODIGO_EMPRESA INTEGER, DATA TIMESTAMP, CHAVE INTEGER, ESPECIE VARCHAR(30), DOCUMENTO VARCHAR(30),"
    "  DESCRICAO_ERRO VARCHAR(4000), USUARIO VARCHAR(30));";

// Checked first so that a second preparation raises no notice.
// JIT off: the module's statements are list queries of a few hundred
// milliseconds at most, and JIT would compile a search's expressions again at
// every execution (on by default since PostgreSQL 12: about a third of a
// month's search), which costs more than it saves.
// Sorts in memory up to 64 MB: a month's list (45,000 labels of ~600 bytes)
// is sorted twice, for the duplicate count and for the display order, and
// the server's 4 MB sent both through temporary files on disk.
const char *const postgresSession =
    "SET jit = off;"
    "SET work_mem = '64MB';"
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
    "  IF to_regclass('pg_temp.inconsistencia_contabilizacao') IS NULL THEN"
    "    CREATE TEMP TABLE inconsistencia_contabilizacao ("
    "      codigo_empresa numeric(18,0), data timestamp(0), chave numeric(18,0), especie varchar(30),"
    "      documento varchar(30), descricao_erro varchar(4000), usuario varchar(30));"
    "  END IF;"
    "  IF to_regclass('pg_temp.ctb_online_etiqueta') IS NULL THEN"
    "    CREATE TEMP SEQUENCE ctb_online_etiqueta;"
    "  END IF;"
    "END $$";

// Runs the session's statements through the database layer on the handle,
// which stays open.
void runOn(db::Engine engine, void *nativeHandle, const char *sql)
{
    db::Database session(QStringLiteral("session set-up"));
    session.adopt(engine, nativeHandle);
    session.executeDirect(QString::fromUtf8(sql));
    session.release();
}

} // namespace

void prepareSession(db::Engine engine, void *nativeHandle)
{
    if (!nativeHandle)
        throw db::DatabaseError(QStringLiteral("no database session to prepare"));
    if (engine == db::Engine::SQLite) {
        auto *sqlite = static_cast<sqlite3 *>(nativeHandle);
        sqlite3_extended_result_codes(sqlite, 1);
        sqlite3_busy_timeout(sqlite, db::Database::DefaultLockWaitMs);
        registerSqliteRoutines(sqlite);
    }
    runOn(engine, nativeHandle, engine == db::Engine::SQLite ? sqliteSession : postgresSession);
}

QStringList missingPlantTables(db::Engine engine, void *nativeHandle)
{
    db::Database session(QStringLiteral("schema check"));
    session.adopt(engine, nativeHandle);
    db::Query tables(&session);
    tables.setText(engine == db::Engine::SQLite
                       ? QStringLiteral("SELECT UPPER(name) AS NAME FROM sqlite_master WHERE type IN ('table', 'view')")
                       : QStringLiteral("SELECT UPPER(table_name) AS NAME FROM information_schema.tables "
                                        "WHERE table_schema = current_schema()"));
    tables.open();
    QStringList present;
    for (int row = 0; row < tables.rowCount(); ++row)
        present << tables.value(row, 0).toString();
    tables.close();
    session.release();
    // What the windows read first, and the tables the latest schema added.
    QStringList missing;
    for (const char *table : {"PARAMETROS", "EMPRESA", "LOTE_ENTRADA", "BLOQUEIO_LOTE_ENTRADA", "TRADUCAO_MENSAGEM_ERRO"})
        if (!present.contains(QLatin1String(table)))
            missing << QLatin1String(table);
    return missing;
}

void installSessionSetup()
{
    db::Database::setSessionSetup(&prepareSession);
}

} // namespace orbex::server
