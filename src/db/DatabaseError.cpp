#include "DatabaseError.h"

namespace orbex::db {

DatabaseError::DatabaseError(const QString &message, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState)
{
}

bool DatabaseError::isLockTimeout() const
{
    // A PostgreSQL SQLSTATE has five characters; SQLite's codes are shorter.
    if (m_sqlState.size() == 5)
        return m_sqlState == QLatin1String("55P03");
    // SQLite: SQLITE_BUSY (5) and its extended codes (5 + 256 * n).
    bool number = false;
    const int code = m_sqlState.toInt(&number);
    return number && (code & 0xff) == 5;
}

DatabaseError connectionLostError()
{
    return DatabaseError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida e a operação não foi "
                                        "concluída. A conexão será refeita na próxima ação: confira os dados e repita "
                                        "a operação."),
                         QLatin1String(DatabaseError::ConnectionLostState));
}

} // namespace orbex::db
