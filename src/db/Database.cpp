/*
 * Keeps a registry of named connections and puts one engine session behind each, opened on demand.
 * Direct statements, savepoints and transaction starts go through requireConnection, which logs in
 * when closed and again when the session was lost; commit and rollback use only the connection
 * already there. A Database also tracks its registered queries, because their compiled statements
 * must go before the session does. The registry and the session set-up are shared by all Database
 * objects and have no lock of their own.
 */
#include "Database.h"

#include "DatabaseError.h"
#include "Engine.h"
#include "Query.h"

#include <QRegularExpression>
#include <algorithm>

namespace orbex::db {

namespace {

// Built on first use, so a Database created during static initialisation finds the list ready.
QList<Database *> &registry()
{
    static QList<Database *> all;
    return all;
}

Database::SessionSetup &sessionSetup()
{
    static Database::SessionSetup setup;
    return setup;
}

// "sp_1" passes; "1sp" and an empty name raise DatabaseError.
void requireIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Invalid savepoint name '%1'").arg(name));
}

} // namespace

Database::Database(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
    registry().append(this);
}

Database::~Database()
{
    close();
    // A Query may outlive its Database; clearing the back pointer keeps it from reaching a
    // destroyed object.
    for (Query *query : std::as_const(m_queries))
        query->m_database = nullptr;
    registry().removeAll(this);
}

// When two objects share a name, the one created first is returned for as long as it lives.
Database *Database::find(const QString &name)
{
    for (Database *database : std::as_const(registry()))
        if (database->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return database;
    return nullptr;
}

void Database::setParams(const QStringList &lines)
{
    m_params = lines;
}

QString Database::param(const QString &key) const
{
    // The first line with the key wins and lines without '=' are skipped. "CONNINFO=host=a" yields
    // "host=a", since only the first '=' separates.
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::adopt(Engine engine, void *nativeHandle)
{
    // Checked before close, so a null handle leaves the present connection as it was.
    if (!nativeHandle)
        throw DatabaseError(QStringLiteral("No database handle to adopt"));
    close();
    m_connection = engine == Engine::SQLite ? adoptSqlite(nativeHandle) : adoptPostgres(nativeHandle);
    m_connection->setLockWait(m_lockWait);
    m_adopted = true;
}

void Database::release()
{
    if (m_adopted)
        close();
}

void Database::open()
{
    if (isOpen())
        return;
    const QString engineKey = param(QStringLiteral("ENGINE")).trimmed().toUpper();
    const QString file = param(QStringLiteral("DATABASE NAME"));
    // With ENGINE empty, a DATABASE NAME alone selects SQLite; with both empty the login fails as
    // an unknown engine.
    if (engineKey == QLatin1String("POSTGRESQL")) {
        m_connection = openPostgres(param(QStringLiteral("CONNINFO")));
    } else if (engineKey == QLatin1String("SQLITE") || (engineKey.isEmpty() && !file.isEmpty())) {
        if (file.isEmpty())
            throw DatabaseError(QStringLiteral("No database file: the parameter DATABASE NAME is missing"));
        m_connection = openSqlite(file);
    } else {
        throw DatabaseError(QStringLiteral("Unknown database engine '%1'").arg(param(QStringLiteral("ENGINE"))));
    }
    // Must be set before setUpSession, which chooses the handler by this flag.
    m_adopted = false;
    try {
        // m_connection is already in place, so statements a handler runs on this object find it
        // open and start no second login.
        setUpSession();
    } catch (...) {
        // A failed set-up aborts the login.
        close();
        throw;
    }
}

void Database::setUpSession()
{
    if (sessionSetup())
        sessionSetup()(m_connection->engine(), m_connection->handle());
    // After the session set-up, which gives a session the default wait.
    m_connection->setLockWait(m_lockWait);
    // An adopted session gets here only through reconnect, as adopt does not call setUpSession.
    if (m_adopted) {
        if (m_afterReconnect)
            m_afterReconnect();
    } else if (m_afterConnect) {
        m_afterConnect();
    }
}

void Database::reconnect()
{
    // Work of a transaction went with the session: its owner hears of it from
    // the failure and rolls back before anything else runs, so nothing of it
    // ever runs again on a new session, half or whole.
    if (m_connection->lostInTransaction())
        throw connectionLostError();
    // The compiled statements went with the session; the rows read stay.
    for (Query *query : std::as_const(m_queries))
        query->forgetStatement();
    m_connection->reconnect();
    setUpSession();
}

void Database::close()
{
    if (!m_connection)
        return;
    // Statements belong to the session: they go before it does.
    for (Query *query : std::as_const(m_queries))
        query->detachFromConnection();
    m_connection.reset();
    m_adopted = false;
}

bool Database::isOpen() const
{
    return m_connection != nullptr;
}

Engine Database::engine() const
{
    if (m_connection)
        return m_connection->engine();
    const QString engineKey = param(QStringLiteral("ENGINE")).trimmed().toUpper();
    // While closed, the answer comes from the parameters alone: whatever is not POSTGRESQL counts
    // as SQLite, even a name that open would reject.
    return engineKey == QLatin1String("POSTGRESQL") ? Engine::PostgreSQL : Engine::SQLite;
}

void *Database::nativeHandle() const
{
    return m_connection ? m_connection->handle() : nullptr;
}

// The reference holds only until close or adopt replaces the connection, so it should not be
// stored.
Connection &Database::requireConnection()
{
    if (!m_connection)
        open();
    else if (m_connection->lost())
        reconnect();
    return *m_connection;
}

void Database::startTransaction()
{
    requireConnection().begin();
}

void Database::commit()
{
    // Does not log in on demand: a new session would have no transaction to commit.
    if (!m_connection)
        throw DatabaseError(QStringLiteral("cannot commit - no transaction is active"));
    m_connection->commit();
}

void Database::rollback()
{
    // Bypasses requireConnection, which throws as long as a transaction was open at the loss; this
    // call is what ends that state.
    if (m_connection)
        m_connection->rollback();
}

bool Database::inTransaction() const
{
    return m_connection && m_connection->inTransaction();
}

void Database::savepoint(const QString &name)
{
    requireIdentifier(name);
    requireConnection().savepoint(name);
}

void Database::releaseSavepoint(const QString &name)
{
    requireIdentifier(name);
    requireConnection().releaseSavepoint(name);
}

void Database::rollbackToSavepoint(const QString &name)
{
    requireIdentifier(name);
    requireConnection().rollbackToSavepoint(name);
}

void Database::atomically(const QString &name, const std::function<void()> &work)
{
    // Checked even when no savepoint will be used, so a bad name fails the same way inside and
    // outside a transaction.
    requireIdentifier(name);
    // Outside a transaction the work gets one of its own, started as every
    // transaction here is (SQLite's write lock taken at once, the lock wait):
    // a savepoint alone would open a deferred one.
    const bool ownTransaction = !inTransaction();
    // In nested calls the outer one takes the transaction and the inner one a savepoint, so an
    // inner failure that the outer work catches undoes only the inner part.
    if (ownTransaction)
        startTransaction();
    else
        savepoint(name);
    try {
        work();
        if (ownTransaction)
            commit();
        else
            releaseSavepoint(name);
    } catch (...) {
        // Undoing is best effort: the failure to report is the work's.
        try {
            if (ownTransaction) {
                rollback();
            } else {
                // Rolling back to a savepoint leaves it defined, so it is released as well;
                // otherwise it would stay on the transaction's stack.
                rollbackToSavepoint(name);
                releaseSavepoint(name);
            }
        } catch (...) {
        }
        throw;
    }
}

Database::ReadBatch::ReadBatch(Database *database) : m_database(database)
{
    // A null database leaves m_started false, and the destructor then returns without touching the
    // pointer.
    m_started = database && database->requireConnection().beginReads();
}

Database::ReadBatch::~ReadBatch()
{
    // The connection may have been closed while the batch lived, which leaves nothing to end. The
    // Database itself must outlive a started batch.
    if (!m_started || !m_database->m_connection)
        return;
    // Destructors are noexcept by default, so an exception leaving this one would terminate the
    // program.
    try {
        m_database->m_connection->endReads();
    } catch (...) {
        // Ending a read transaction cannot lose anything; the next statement reports a broken session.
    }
}

void Database::setLockWait(int milliseconds)
{
    // Negative waits become 0. The stored value is what adopt and setUpSession apply to later
    // sessions.
    m_lockWait = std::max(0, milliseconds);
    if (m_connection)
        m_connection->setLockWait(m_lockWait);
}

void Database::executeDirect(const QString &sql)
{
    // Connecting comes first, so statements a login handler runs through this object are traced
    // and counted before this one.
    Connection &connection = requireConnection();
    beforeStatement(sql);
    connection.execute(sql);
}

void Database::setSessionSetup(SessionSetup setup)
{
    // One set-up serves all Database objects; replacing it affects later logins and reconnects,
    // not sessions already open.
    sessionSetup() = std::move(setup);
}

void Database::failStatement(const QString &fragment, const QString &message, int nth)
{
    // Zero means disarmed, so an nth of 0 or less clears the fault; clearStatementFault relies on
    // this.
    m_failCountdown = nth > 0 ? nth : 0;
    m_failFragment = fragment;
    m_failMessage = message;
}

void Database::clearStatementFault()
{
    failStatement(QString(), QString(), 0);
}

void Database::failAtStatement(int n, const QString &message)
{
    failStatement(QString(), message, n);
}

void Database::registerQuery(Query *query)
{
    // Registering twice keeps a single entry, so close detaches a query once.
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void Database::unregisterQuery(Query *query)
{
    m_queries.removeAll(query);
}

void Database::beforeStatement(const QString &text, const QString &name)
{
    // Comes before the fault check, so a statement made to fail is still traced.
    if (m_trace)
        m_trace(text);
    if (m_failCountdown == 0)
        return;
    const bool matches = m_failFragment.isEmpty() || text.contains(m_failFragment, Qt::CaseInsensitive)
                         || (!name.isEmpty() && name.compare(m_failFragment, Qt::CaseInsensitive) == 0);
    // Only matching statements lower the count. With fragment "UPDATE" and nth 2, the first UPDATE
    // takes it from 2 to 1 and runs, the second takes it to 0 and throws; at 0 the early return
    // above lets later ones pass.
    if (matches && --m_failCountdown == 0)
        throw DatabaseError(m_failMessage);
}

} // namespace orbex::db
