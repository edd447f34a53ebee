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
    // The row (from 0) of a batch whose execution failed; -1 when the failure
    // is no row's (a single statement, or the batch's own commit).
    qsizetype batchRow() const { return m_batchRow; }
    // The wait for a lock another session holds ran out (Database::setLockWait):
    // PostgreSQL's lock_not_available, SQLite's busy codes.
    bool isLockTimeout() const;
    void setBatchRow(qsizetype row) { m_batchRow = row; }

    // The session was lost (the server ended it or went away): what was
    // running did not complete and runs nowhere again; the next statement
    // logs the session in again (Database::requireConnection).
    bool connectionLost() const { return m_sqlState == QLatin1String(ConnectionLostState); }
    static constexpr const char *ConnectionLostState = "08006";

private:
    QString m_message;
    QString m_sqlState;
    qsizetype m_batchRow = -1;
};

// The failure of a statement whose session was lost, in the words the user
// reads (the engine's own, "server closed the connection unexpectedly", says
// nothing a plant user can act on).
DatabaseError connectionLostError();

} // namespace orbex::db
