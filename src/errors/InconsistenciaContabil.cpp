/*
 * Runs accounting-inconsistency routines on the database server, taking their text from named
 * sections of one SQL resource. Both entry points go through chamaRotina, and database errors are
 * left to the caller.
 */
#include "errors/InconsistenciaContabil.h"

#include "data/SqlResource.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

namespace orbex::errors {

namespace {

const SqlFile sql(QStringLiteral(":/errors/InconsistenciaContabil.sql"));
const QString kDatabase = QStringLiteral("Data_Base");

// A server routine, called for what it does: it answers with a count,
// which nobody needs.
void chamaRotina(db::Query &query, const char *section)
{
    query.setObjectName(QLatin1String(section));
    query.setText(sql(section));
    // The routine returns a result, hence open() and not execSql(); closing frees the query for
    // its next text.
    query.open();
    query.close();
}

} // namespace

void GravaInconsistencia()
{
    db::Query query(kDatabase);
    chamaRotina(query, "GravaInconsistencia");
}

void ZeraInconsistencia()
{
    db::Database *database = db::Database::find(kDatabase);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database %1 not found").arg(kDatabase));
    // The routine and the emptying statement share one query and one atomically call, in this
    // order.
    database->atomically(QStringLiteral("zera_inconsistencia"), [database] {
        db::Query query(database);
        chamaRotina(query, "ZeraInconsistencia");
        query.setObjectName(QStringLiteral("EsvaziaLista"));
        query.setText(sql("EsvaziaLista"));
        query.execSql();
    });
}

} // namespace orbex::errors
