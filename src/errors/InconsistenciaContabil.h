#pragma once

// The server's accounting inconsistencies as the error window handles them:
// recorded into the session's list, then reset - the server's state and the
// list - whatever happened in between.

namespace orbex::errors {

// grava_inconsistencia: the server records the current accounting
// inconsistencies in the session's list INCONSISTENCIA_CONTABILIZACAO.
void GravaInconsistencia();

// zera_inconsistencia and the emptying of the session's list, whole or not
// at all (a savepoint: inside the host's transaction it joins it).
void ZeraInconsistencia();

} // namespace orbex::errors
