#include "DatabaseError.h"

namespace orbex::db {

DatabaseError::DatabaseError(const QString &message, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState)
{
}

} // namespace orbex::db
