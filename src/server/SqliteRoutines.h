#pragma once

struct sqlite3;

namespace orbex::server {

// Registers the server routines (sysdate, db_user, add_days, trunc_day,
// fmt_datetime, next_id, mensagem_erro, permissao_empresa, get_empresa,
// set_empresa, formata_cod_rastreabilidade, reformata_cod_rastreabilidade,
// propriedade_rural_lote_cidade, grava_inconsistencia, zera_inconsistencia,
// set_nls_parameters) on one SQLite connection. Registering again keeps the
// connection's state (its current company). Throws DatabaseError on failure.
void registerSqliteRoutines(sqlite3 *db);

} // namespace orbex::server
