/*
 * Wraps a caller's write in one transaction on the shared connection and turns a lock wait that
 * ran out into a message for the user. The checks come before the try block, so a refusal does not
 * roll back a transaction that someone else opened. Once startTransaction is reached, an exception
 * passes through a rollback before it leaves.
 */
#include "data/WriteTransaction.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

namespace orbex {

namespace {

const QString kDatabase = QStringLiteral("Data_Base");

// Undoing is best effort: the failure to report is the write's.
void rollbackQuietly(db::Database &database)
{
    // An exception escaping from here would replace the one runWrite is handling.
    try {
        database.rollback();
    } catch (...) {
    }
}

} // namespace

TransactionAlreadyOpen::TransactionAlreadyOpen()
    : ModuleError(QStringLiteral("Há uma transação em aberto nesta sessão; a operação não foi executada."))
{
}

// The wait is rounded up to whole seconds: 1500 ms reads as 2, 10000 ms as 10.
RegistrosEmUso::RegistrosEmUso(int lockWaitMs)
    : ModuleError(QStringLiteral("Os registros estão em uso por outra estação e não foram liberados em %1 segundos. "
                                 "Nada foi gravado; tente novamente em instantes.")
                      .arg((lockWaitMs + 999) / 1000))
{
}

void runWrite(const std::function<void(db::Database &database)> &write)
{
    db::Database *database = db::Database::find(kDatabase);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database %1 not found").arg(kDatabase));
    if (database->inTransaction())
        throw TransactionAlreadyOpen();
    try {
        database->startTransaction();
        write(*database);
        database->commit();
    } catch (const db::DatabaseError &error) {
        rollbackQuietly(*database);
        if (error.isLockTimeout())
            throw RegistrosEmUso(database->lockWait());
        throw;
    } catch (...) {
        rollbackQuietly(*database);
        throw;
    }
}

} // namespace orbex
