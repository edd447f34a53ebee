#pragma once

#include "Types.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace orbex::db {

class Connection;
class Query;

// A named database connection, the module's counterpart of the host client's
// connection object. It either adopts an open session of the host (and then
// never closes it) or logs in by itself from its parameter list.
//
// Names are found without regard to case ("data_base" finds "Data_Base").
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString &name = QStringLiteral("Data_Base"), QObject *parent = nullptr);
    ~Database() override;

    QString name() const { return m_name; }
    // The live connection registered under that name, or nullptr.
    static Database *find(const QString &name);

    // Parameter lines "KEY=value"; a value is the text after the first '='.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines);
    QString param(const QString &key) const;   // empty when absent

    // Adopts an open sqlite3* / PGconn*: no login, no after-connect handler.
    void adopt(Engine engine, void *nativeHandle);
    // Lets go of an adopted handle without closing the host's session.
    void release();

    // Logs in by itself from the parameters (SQLite: "DATABASE NAME" is the
    // file; PostgreSQL: "CONNINFO" is a libpq connection string), sets the
    // session up (case-sensitive LIKE, WAL... on SQLite; the IN-list table)
    // and runs the after-connect handler. Errors become DatabaseError.
    void open();
    // Closes every query that uses this connection, then closes an own login
    // or releases an adopted handle.
    void close();

    bool isOpen() const;
    bool isAdopted() const { return m_adopted; }
    Engine engine() const;
    void *nativeHandle() const;

    // Transactions on the session (shared with the host when adopted).
    // startTransaction inside a transaction is an error; commit without one is
    // an error, and so is a commit that the server turned into a rollback (a
    // failed statement aborts a PostgreSQL transaction); rollback without one
    // does nothing, so that error handlers may always call it.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Nested all-or-nothing units; names are plain identifiers. Outside a
    // transaction a savepoint starts one and releasing it commits (SQLite's
    // rule, kept on PostgreSQL too).
    void savepoint(const QString &name);
    void releaseSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    // Runs `work` whole or not at all: inside the savepoint `name`, released
    // when it returns; when it throws, everything it did is undone (the
    // transaction itself when the savepoint started it) and the exception
    // goes on. A caller's transaction stays usable after the undo.
    void atomically(const QString &name, const std::function<void()> &work);

    // Reads that belong together (a lookup's statements): while it lives,
    // SQLite serves them from one read transaction instead of one per
    // statement, so they also read one state of the file; PostgreSQL reads as
    // without it (a transaction there would cost two round trips more than the
    // locks it saves). For reads only: a transaction or savepoint started
    // inside ends the batch first. Nothing happens inside a transaction or
    // without a database.
    class ReadBatch {
    public:
        explicit ReadBatch(Database *database);
        ~ReadBatch();
        ReadBatch(const ReadBatch &) = delete;
        ReadBatch &operator=(const ReadBatch &) = delete;

    private:
        Database *m_database;
        bool m_started = false;
    };

    // How long a statement of this connection's own transactions waits for a
    // lock another session holds before it fails: SQLite's busy timeout (the
    // immediate transaction's write lock), PostgreSQL's lock_timeout for each
    // transaction started here. Applied to the present connection and to every
    // later one; a failure of the wait is recognised by isLockTimeout.
    static constexpr int DefaultLockWaitMs = 10000;
    void setLockWait(int milliseconds);
    int lockWait() const { return m_lockWait; }

    // Runs a statement without parameters and without rows (DDL, SET ...).
    void executeDirect(const QString &sql);

    // Session preparation run after every login of this layer's own, before
    // the after-connect handler: the database side installs it (server routines on
    // SQLite, the session's private IN-list table on both engines).
    using SessionSetup = std::function<void(Engine engine, void *nativeHandle)>;
    static void setSessionSetup(SessionSetup setup);

    // Handler run after a login of this connection's own (after the session
    // set-up), never on adopt. A plain callback rather than a signal: its
    // errors abort the login and must reach open()'s caller, and exceptions
    // may not travel through Qt's signal code.
    using AfterConnect = std::function<void()>;
    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }

    // A lost session (the server ended it, or stopped and started again)
    // fails the statement that met the loss with connectionLostError() and is
    // logged in again by the next statement, on the same handle: the session
    // set-up runs again, then the after-connect handler for a login of its
    // own, or this handler for an adopted session (what the host had set on
    // it that the module relies on, such as the current company). A
    // transaction open at the loss is never carried on: until it is rolled
    // back every statement fails the same way. The failed statement is never
    // run again.
    void setAfterReconnect(AfterConnect handler) { m_afterReconnect = std::move(handler); }

    // Test hooks that make a statement fail with a DatabaseError carrying
    // `message` without reaching the engine. Counted: Query::open,
    // Query::execSql, each row of Query::execSqlBatch and executeDirect;
    // transaction and savepoint commands are not, so a test can still roll
    // back. One fault is armed at a time (arming replaces it) and it fires
    // once.
    //
    // failStatement: the n-th statement from now on (1 = the next one) whose
    // text contains `fragment` (ignoring case), or whose Query is named
    // `fragment` (QObject::objectName). Naming the statement rather than
    // counting keeps a test right when a lookup is added before it; an empty
    // fragment matches every statement.
    void failStatement(const QString &fragment, const QString &message = QStringLiteral("injected failure"),
                       int nth = 1);
    // Disarms the fault, fired or not.
    void clearStatementFault();
    // The n-th statement of any text (failStatement with an empty fragment);
    // 0 disarms.
    void failAtStatement(int n, const QString &message = QStringLiteral("injected failure"));

    // Test hook that sees the text of every statement run on this connection
    // (the statements the fault hooks count, with their :NAME parameters),
    // to prove what statement texts carry; unset by an empty function.
    using StatementTrace = std::function<void(const QString &text)>;
    void setStatementTrace(StatementTrace trace) { m_trace = std::move(trace); }

    // Internal to the layer.
    Connection *connection() const { return m_connection.get(); }
    Connection &requireConnection();   // logs in first when closed, as a query's open does
    void registerQuery(Query *query);
    void unregisterQuery(Query *query);
    // Every statement passes here before it runs (the test hooks above);
    // `name` is its Query's object name, empty for executeDirect.
    void beforeStatement(const QString &text, const QString &name = {});

private:
    // The session set-up and the handler of a login (own or again).
    void setUpSession();
    void reconnect();

    QString m_name;
    QStringList m_params;
    std::unique_ptr<Connection> m_connection;
    bool m_adopted = false;
    QList<Query *> m_queries;
    AfterConnect m_afterConnect;
    int m_lockWait = DefaultLockWaitMs;
    AfterConnect m_afterReconnect;
    StatementTrace m_trace;
    // The armed fault: statements matching m_failFragment still to pass
    // before one fails (0: none armed).
    int m_failCountdown = 0;
    QString m_failFragment;
    QString m_failMessage;
};

} // namespace orbex::db
