#pragma once

#include <QString>
#include <stdexcept>

namespace orbex::db {

// A failure reported by the database engine (or by this layer on its behalf).
// what() carries the engine's own message text, unchanged, so that the
// exception window can hand it to the server's message translation.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, const QString &sqlState = {});
    QString message() const { return m_message; }
    // PostgreSQL SQLSTATE, or the SQLite extended result code as text.
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    QString m_sqlState;
};

} // namespace orbex::db
