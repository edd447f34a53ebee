/*
 * Installs the trigger that makes a block under the accounting test reason fail, in one statement
 * on SQLite and as a trigger function plus its trigger on PostgreSQL; both are BEFORE INSERT
 * triggers, so the error raised by contabilizacao_online keeps the row from being stored.
 */
#include "SeedContabilizacao.h"

#include "db/Database.h"

namespace orbex::server::seeding {

namespace {

// contabilizacao_online (a server routine on both engines) keeps the label as
// the session's state and raises the accounting's error.
const char *const sqliteTrigger =
    "CREATE TRIGGER CONTABILIZACAO_ONLINE_BLOQUEIO BEFORE INSERT ON HIST_BLOQUEIO_LOTE_ENTRADA"
    " FOR EACH ROW WHEN NEW.BLOQUEADO = 1 AND NEW.ID_MOTIVO_BLOQUEIO = %1"
    " BEGIN SELECT contabilizacao_online(NEW.ID_LOTE_ENTRADA); END";

// RETURN NEW lets the row through if the call raises nothing; returning null would make PostgreSQL
// skip the insert silently.
const char *const postgresFunction =
    "CREATE FUNCTION contabilizacao_online_bloqueio() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN PERFORM contabilizacao_online(NEW.id_lote_entrada); RETURN NEW; END $$";

const char *const postgresTrigger =
    "CREATE TRIGGER contabilizacao_online_bloqueio BEFORE INSERT ON hist_bloqueio_lote_entrada"
    " FOR EACH ROW WHEN (NEW.bloqueado = 1 AND NEW.id_motivo_bloqueio = %1)"
    " EXECUTE FUNCTION contabilizacao_online_bloqueio()";

} // namespace

void writeOnlineAccounting(db::Database &db)
{
    const QString motivo = QString::number(kMotivoContabilizacaoOnline);
    if (db.engine() == db::Engine::SQLite) {
        db.executeDirect(QString::fromLatin1(sqliteTrigger).arg(motivo));
        return;
    }
    // The trigger names this function, so the function must exist first.
    db.executeDirect(QString::fromLatin1(postgresFunction));
    db.executeDirect(QString::fromLatin1(postgresTrigger).arg(motivo));
}

} // namespace orbex::server::seeding
