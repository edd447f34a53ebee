#pragma once

namespace orbex::db { class Database; }

namespace orbex::server::seeding {

// The reason under which the demo plant's online accounting refuses to post
// a block (MOTIVO_BLOQUEIO, "Teste de contabilização online (demonstração)").
inline constexpr int kMotivoContabilizacaoOnline = 15;

// The demo plant's online accounting: blocking a label under that reason is
// refused as the plant's ERP refuses a stock move it cannot post - the block
// fails with a "CTB_ONLINE" error, nothing is written, and the label is left
// for grava_inconsistencia to list - so that the accounting inconsistency
// path can be seen and tested end to end. Made after the plant's rows, which
// never use the reason.
void writeOnlineAccounting(db::Database &db);

} // namespace orbex::server::seeding
