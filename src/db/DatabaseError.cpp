#include "DatabaseError.h"

namespace orbex::db {

DatabaseError::DatabaseError(const QString &message, const QString &sqlState)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState)
{
}

DatabaseError connectionLostError()
{
    return DatabaseError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida e a operação não foi "
                                        "concluída. A conexão será refeita na próxima ação: confira os dados e repita "
                                        "a operação."),
                         QLatin1String(DatabaseError::ConnectionLostState));
}

} // namespace orbex::db
