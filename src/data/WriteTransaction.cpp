#include "data/WriteTransaction.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

namespace orbex {

namespace {

const QString kDatabase = QStringLiteral("Data_Base");

} // namespace

TransactionAlreadyOpen::TransactionAlreadyOpen()
    : ModuleError(QStringLiteral("Há uma transação em aberto nesta sessão; a operação não foi executada."))
{
}

void runWrite(const std::function<void(db::Database &database)> &write)
{
    db::Database *database = db::Database::find(kDatabase);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Database %1 not found").arg(kDatabase));
    if (database->inTransaction())
        throw TransactionAlreadyOpen();
    database->startTransaction();
    try {
        write(*database);
        database->commit();
    } catch (...) {
        // Undoing is best effort: the failure to report is the write's.
        try {
            database->rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace orbex
