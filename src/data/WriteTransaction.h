#pragma once

// The one way a window's server-side operation (a block, a release, a save)
// runs: on the shared connection "Data_Base", in a transaction of its own,
// committed whole or rolled back whole. Without widgets, so that benchmarks
// and tests run the same path as the dialogs (ui/DialogWrite.h adds the
// hourglass, the message and the dialog's result).

#include "data/ModuleError.h"

#include <functional>

namespace orbex::db { class Database; }

namespace orbex {

// A write refused because the session already has a transaction open: that
// transaction is its opener's (the host's), who may still roll it back, so a
// write inside it could be reported as done and then vanish. Nothing is
// written and the open transaction is left as it was.
class TransactionAlreadyOpen : public ModuleError {
public:
    TransactionAlreadyOpen();
};

// A write that waited longer than the connection's lock wait for rows another
// session holds (a workstation in the middle of its own write): nothing is
// written; the user may try again.
class RegistrosEmUso : public ModuleError {
public:
    explicit RegistrosEmUso(int lockWaitMs);
};

// Finds "Data_Base" (DatabaseError when there is none), refuses to run inside
// a transaction already open (TransactionAlreadyOpen), starts one, runs `write`
// on the connection and commits. When `write` or the commit fails, the
// transaction is rolled back before the exception goes on to the caller, so
// that the rows it touched are not held locked while the caller reports it;
// a lock wait that ran out goes on as RegistrosEmUso.
void runWrite(const std::function<void(db::Database &database)> &write);

} // namespace orbex
