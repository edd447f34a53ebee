#include "Schema.h"

#include "SqlScript.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QFile>

namespace orbex::server {

namespace {

QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/server/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(QStringLiteral("missing SQL resource %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

void runAll(db::Database &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        db.executeDirect(statement);
}

} // namespace

void runSqlScript(db::Database &db, const QString &name)
{
    runAll(db, splitSqlScript(resourceText(name)));
}

void createSchema(db::Database &db)
{
    const db::Engine engine = db.engine();
    if (engine == db::Engine::SQLite) {
        // The journal mode belongs to the file and cannot change inside a
        // transaction: set once, here.
        db.executeDirect(QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    // All or nothing: both engines run DDL inside a transaction.
    db.startTransaction();
    try {
        if (engine == db::Engine::PostgreSQL) {
            // The routines come first (the views call db_user()); their bodies
            // name tables that do not exist yet.
            db.executeDirect(QStringLiteral("SET LOCAL check_function_bodies = off"));
            runAll(db, splitSqlScript(resourceText(QStringLiteral("routines_postgres.sql"))));
        }
        runAll(db, translateSchema(resourceText(QStringLiteral("schema.sql")), engine));
        runAll(db, splitSqlScript(resourceText(QStringLiteral("data.sql"))));
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool databaseIsEmpty(db::Database &db)
{
    db::Query query(&db);
    if (db.engine() == db::Engine::SQLite) {
        query.setText(QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_master"));
    } else {
        query.setText(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM pg_class c WHERE c.relnamespace = n.oid)"
            "     + (SELECT COUNT(*) FROM pg_proc p WHERE p.pronamespace = n.oid) AS n"
            "  FROM pg_namespace n WHERE n.nspname = current_schema()"));
    }
    query.open();
    return query.isEmpty() || query.asFloat(0, 0) == 0;
}

} // namespace orbex::server
