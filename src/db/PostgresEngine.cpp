// PostgreSQL behind the engine interface.
//
// Parameters carry explicit types where an untyped one goes wrong: integers
// as int8, floats as numeric (so that comparing with a numeric column keeps
// that column's index usable), dates as timestamp (so that "$1 IS NULL" and
// date arithmetic know the type). Texts stay untyped, so the server converts
// them to whatever the context asks for.

#include "Engine.h"
#include "EngineCommon.h"

#include <array>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <random>
#include <libpq-fe.h>

namespace orbex::db {

namespace {

using namespace enginecommon;

constexpr Oid oidBool = 16;
constexpr Oid oidInt8 = 20;
constexpr Oid oidInt2 = 21;
constexpr Oid oidInt4 = 23;
constexpr Oid oidFloat4 = 700;
constexpr Oid oidFloat8 = 701;
constexpr Oid oidDate = 1082;
constexpr Oid oidTimestamp = 1114;
constexpr Oid oidTimestampTz = 1184;
constexpr Oid oidNumeric = 1700;

QString trimmed(const char *message)
{
    return QString::fromUtf8(message).trimmed();
}

DatabaseError errorOf(PGconn *conn, const PGresult *res)
{
    if (PQstatus(conn) == CONNECTION_BAD)
        return connectionLostError();
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = primary ? trimmed(primary) : trimmed(PQerrorMessage(conn));
    return DatabaseError(message.isEmpty() ? QStringLiteral("connection to the server lost") : message,
                         state ? QString::fromLatin1(state) : QString());
}

// Owns a PGresult.
struct Result {
    PGresult *res;
    explicit Result(PGresult *r) : res(r) {}
    ~Result() { PQclear(res); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    ExecStatusType status() const { return PQresultStatus(res); }
    bool ok() const
    {
        const ExecStatusType s = status();
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
    }
};

// Rows affected by a command, from its tag ("INSERT 0 1").
qint64 affectedBy(const PGresult *res)
{
    const char *affected = PQcmdTuples(const_cast<PGresult *>(res));
    return affected && *affected ? std::strtoll(affected, nullptr, 10) : 0;
}

// The session lost a prepared statement (the host ran DISCARD ALL), or the
// tables under it changed shape: compiling it again mends both.
bool lostStatement(const char *state)
{
    return state && (qstrcmp(state, "26000") == 0 || qstrcmp(state, "0A000") == 0);
}

// Rows per synchronisation of a batch's pipeline: one round trip each. A
// window's results (a few dozen bytes a row) stay far below the socket
// buffers, so sending the next window never waits on unread results (and
// libpq reads while it waits to write, besides).
constexpr qsizetype kBatchWindow = 1000;

Oid oidOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return oidInt8;
    case FieldType::Float: return oidNumeric;
    case FieldType::Date:
    case FieldType::DateTime: return oidTimestamp;
    default: return 0;
    }
}

FieldType typeOfColumn(const PGresult *res, int c)
{
    switch (PQftype(res, c)) {
    case oidBool:
    case oidInt2:
    case oidInt4:
    case oidInt8: return FieldType::Integer;
    case oidNumeric: {
        // typmod is ((precision << 16) | scale) + 4; -1 when unconstrained
        const int mod = PQfmod(res, c);
        return mod >= 4 && ((mod - 4) & 0xffff) == 0 ? FieldType::Integer : FieldType::Float;
    }
    case oidFloat4:
    case oidFloat8: return FieldType::Float;
    case oidTimestamp:
    case oidTimestampTz: return FieldType::DateTime;
    case oidDate: return FieldType::Date;
    default: return FieldType::String;
    }
}

class PostgresConnection;

class PostgresStatement : public PreparedStatement {
public:
    PostgresStatement(PostgresConnection *connection, std::string sql)
        : m_connection(connection), m_sql(std::move(sql))
    {
    }
    ~PostgresStatement() override;
    qint64 run(const std::vector<Param> &params, const std::vector<Field> &declared, ResultSet *rows) override;
    qint64 runBatch(const std::vector<Param> &params, qsizetype rows,
                    const std::function<void(qsizetype row)> &bindRow) override;
    // Prepared again before each run: a statement's first runs are planned
    // for their values, later ones may take the server's generic plan.
    void planForEachRun(bool on) override { m_planForEachRun = on; }

private:
    // A row's parameters as libpq takes them.
    struct Bound {
        std::vector<Oid> types;
        std::vector<std::string> texts;
        std::vector<const char *> values;
        void set(const std::vector<Param> &params);
    };
    // One command sent in a batch's pipeline, awaiting its result.
    struct Sent {
        enum Kind { Control, Prepare, Row } kind;
        qsizetype row;       // the batch row it belongs to; -1 for control commands
        std::string name;    // the statement prepared or executed
    };
    // How a batch's pipeline went: the first failure (in sending order) of
    // the engine and of the client (the row's binding or the test hook).
    struct Outcome {
        qint64 affected = 0;
        std::optional<DatabaseError> engineError;
        qsizetype engineAt = -1;
        std::exception_ptr clientError;
        qsizetype clientAt = -1;
        bool engineFirst() const { return engineError && (!clientError || engineAt < clientAt); }
    };

    void prepareFor(const std::vector<Oid> &types);
    void forget(const std::string &name, const char *state);
    Outcome pipeline(const std::vector<Param> &params, qsizetype rows,
                     const std::function<void(qsizetype row)> &bindRow, bool own);
    void drain(std::deque<Sent> &sent, qsizetype &position, Outcome &outcome);
    enum class Kind { Boolean, Text, Integer, Float, Other };
    std::optional<DatabaseError> stream(const std::vector<const char *> &values, const std::vector<Field> &declared,
                                        ResultSet &rows);
    std::vector<Kind> describe(const PGresult *res, const std::vector<Field> &declared, ResultSet &rows);
    static void append(const PGresult *res, const std::vector<Kind> &kinds, ResultSet &rows);

    PostgresConnection *m_connection;
    std::string m_sql;
    std::string m_name;          // empty until prepared on the server
    std::vector<Oid> m_types;    // the parameter types it was prepared with
    ColumnCache m_columns;
    bool m_planForEachRun = false;
};

// The settings this layer's reading of values relies on, on a session just
// logged in: UTF-8 texts and ISO dates (an own login also reads dates typed
// as year, month, day; an adopted session keeps the host's input order).
void setUpSession(PGconn *conn, bool owned);

class PostgresConnection : public Connection {
public:
    PostgresConnection(PGconn *conn, bool owned) : m_conn(conn), m_owned(owned) {}
    ~PostgresConnection() override
    {
        if (m_owned)
            PQfinish(m_conn);
    }

    PGconn *conn() const { return m_conn; }
    Engine engine() const override { return Engine::PostgreSQL; }
    void *handle() const override { return m_conn; }
    std::string placeholder(int n) const override { return "$" + std::to_string(n); }

    std::unique_ptr<PreparedStatement> prepare(const std::string &sql) override
    {
        return std::make_unique<PostgresStatement>(this, sql);
    }

    void execute(const QString &sql) override { run(sql.toUtf8().constData()); }

    // Called before each command goes out: whether a transaction is open,
    // which tells, should the session be lost on the way, whether work of a
    // transaction went with it.
    void sending()
    {
        if (PQstatus(m_conn) == CONNECTION_OK)
            m_inTransactionWhenSent = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    }
    bool lost() const override { return PQstatus(m_conn) == CONNECTION_BAD; }
    bool lostInTransaction() const override { return lost() && m_inTransactionWhenSent; }

    void reconnect() override
    {
        // The server forgot the session's prepared statements and savepoints.
        m_pending.clear();
        m_outerSavepoint.clear();
        m_inTransactionWhenSent = false;
        PQreset(m_conn);
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw connectionLostError();
        setUpSession(m_conn, m_owned);
    }

    bool inTransaction() const override
    {
        const PGTransactionStatusType status = PQtransactionStatus(m_conn);
        return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
    }

    void begin() override
    {
        if (inTransaction())
            throw DatabaseError(QStringLiteral("cannot start a transaction within a transaction"));
        run("BEGIN");
        run(lockTimeoutCommand().c_str());
    }

    void setLockWait(int milliseconds) override { m_lockWait = milliseconds; }
    // Scoped to the transaction, so that the session of a host that adopted
    // it keeps its own setting outside the module's writes.
    std::string lockTimeoutCommand() const
    {
        return "SET LOCAL lock_timeout = " + std::to_string(m_lockWait);
    }

    // A failed statement aborts a PostgreSQL transaction, and COMMIT then
    // answers "ROLLBACK" without an error: that must not read as success.
    void commit() override
    {
        m_outerSavepoint.clear();
        if (lost())
            throw connectionLostError();
        sending();
        if (!inTransaction())
            throw DatabaseError(QStringLiteral("cannot commit - no transaction is active"));
        const bool aborted = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
        const Result res(PQexec(m_conn, "COMMIT"));
        if (!res.ok())
            throw errorOf(m_conn, res.res);
        if (aborted || qstrcmp(PQcmdStatus(res.res), "ROLLBACK") == 0)
            throw DatabaseError(QStringLiteral("current transaction is aborted, it was rolled back instead of committed"),
                                QStringLiteral("25P02"));
        flushDeallocations();
    }

    void rollback() override
    {
        m_outerSavepoint.clear();
        // The server undid a transaction it lost; ending it here lets the
        // next statement log in again.
        m_inTransactionWhenSent = false;
        if (inTransaction())
            run("ROLLBACK");
        flushDeallocations();
    }

    // Outside a transaction a savepoint opens one and releasing it commits,
    // as on SQLite.
    void savepoint(const QString &name) override
    {
        if (!inTransaction()) {
            run("BEGIN");
            run(lockTimeoutCommand().c_str());
            m_outerSavepoint = name;
        }
        run((QStringLiteral("SAVEPOINT ") + name).toUtf8().constData());
    }

    void releaseSavepoint(const QString &name) override
    {
        if (!m_outerSavepoint.isEmpty() && m_outerSavepoint.compare(name, Qt::CaseInsensitive) == 0)
            return commit();
        run((QStringLiteral("RELEASE SAVEPOINT ") + name).toUtf8().constData());
    }

    void rollbackToSavepoint(const QString &name) override
    {
        run((QStringLiteral("ROLLBACK TO SAVEPOINT ") + name).toUtf8().constData());
        flushDeallocations();
    }

    // Prepared statements outlive transactions; one that cannot be dropped
    // now (the transaction is aborted) is dropped after the next statement.
    void deallocate(const std::string &name)
    {
        retire(name);
        flushDeallocations();
    }
    // Drops it at the next flush (a pipeline allows no DEALLOCATE of its own).
    void retire(const std::string &name) { m_pending.push_back(name); }

    void flushDeallocations()
    {
        if (m_pending.empty() || PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) == PQTRANS_INERROR)
            return;
        for (const std::string &name : m_pending)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + name).c_str()));
        m_pending.clear();
    }

    void run(const char *sql)
    {
        sending();
        const Result res(PQexec(m_conn, sql));
        if (!res.ok())
            throw errorOf(m_conn, res.res);
    }

private:
    PGconn *m_conn;
    bool m_owned;
    QString m_outerSavepoint;
    int m_lockWait = 0;
    std::vector<std::string> m_pending;
    bool m_inTransactionWhenSent = false;
};

PostgresStatement::~PostgresStatement()
{
    if (!m_name.empty())
        m_connection->deallocate(m_name);
}

// A new prepared statement name. Names must be unique on the session, which
// the host and the module share while each carries its own copy of this
// layer: a random prefix per copy keeps their names apart.
std::string statementName()
{
    static const std::string prefix = [] {
        std::random_device device;
        const unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device();
        char text[32];
        std::snprintf(text, sizeof text, "qc_%016llx_", bits);
        return std::string(text);
    }();
    static std::atomic<unsigned long long> counter{0};
    return prefix + std::to_string(++counter);
}

void PostgresStatement::Bound::set(const std::vector<Param> &params)
{
    types.clear();
    texts.clear();
    values.clear();
    for (const Param &p : params) {
        types.push_back(oidOf(p.type()));
        texts.push_back(p.isNull() ? std::string() : paramText(p));
    }
    for (size_t i = 0; i < params.size(); ++i)
        values.push_back(params[i].isNull() ? nullptr : texts[i].c_str());
}

void PostgresStatement::prepareFor(const std::vector<Oid> &types)
{
    m_connection->flushDeallocations();
    if (!m_name.empty()) {
        m_connection->deallocate(m_name);
        m_name.clear();
    }
    const std::string name = statementName();
    const Result res(PQprepare(m_connection->conn(), name.c_str(), m_sql.c_str(), int(types.size()), types.data()));
    if (res.status() != PGRES_COMMAND_OK)
        throw errorOf(m_connection->conn(), res.res);
    m_name = name;
    m_types = types;
}

qint64 PostgresStatement::run(const std::vector<Param> &params, const std::vector<Field> &declared, ResultSet *rows)
{
    Bound bound;
    bound.set(params);
    const std::vector<Oid> &types = bound.types;
    const std::vector<const char *> &values = bound.values;
    m_connection->sending();
    if (m_name.empty() || types != m_types || m_planForEachRun)
        prepareFor(types);
    PGconn *conn = m_connection->conn();
    const bool idle = PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (rows) {
        std::optional<DatabaseError> error = stream(values, declared, *rows);
        if (error && idle && lostStatement(error->sqlState().toUtf8().constData())) {
            // Compile again and retry once, which is safe outside a transaction.
            prepareFor(types);
            *rows = ResultSet();
            error = stream(values, declared, *rows);
        }
        if (error)
            throw *error;
        return rows->rowCount();
    }
    Result res(PQexecPrepared(conn, m_name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0));
    if (!res.ok() && idle) {
        if (lostStatement(PQresultErrorField(res.res, PG_DIAG_SQLSTATE))) {
            prepareFor(types);
            PQclear(res.res);
            res.res = PQexecPrepared(conn, m_name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        }
    }
    if (!res.ok())
        throw errorOf(conn, res.res);
    return affectedBy(res.res);
}

// Rows arrive one at a time (libpq's single-row mode) and go straight into
// the result set: a whole result held by libpq costs some 16 bytes a value
// on top of its text, several times the values themselves for a list of
// 200,000 labels, and would sit beside the converted rows until the end.
std::optional<DatabaseError> PostgresStatement::stream(const std::vector<const char *> &values,
                                                       const std::vector<Field> &declared, ResultSet &rows)
{
    PGconn *conn = m_connection->conn();
    if (!PQsendQueryPrepared(conn, m_name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0))
        return errorOf(conn, nullptr);
    PQsetSingleRowMode(conn);
    std::optional<DatabaseError> error;
    std::exception_ptr failure;   // a value the client could not take, or no memory left
    std::vector<Kind> kinds;
    bool described = false;
    // Every result is read to the end, after a failure too, so the session is ready for the next command.
    while (PGresult *next = PQgetResult(conn)) {
        const Result res(next);
        const ExecStatusType status = res.status();
        if (error || failure)
            continue;
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            try {
                if (!described) {
                    kinds = describe(res.res, declared, rows);
                    described = true;
                }
                if (PQntuples(res.res) > 0)
                    append(res.res, kinds, rows);
            } catch (...) {
                failure = std::current_exception();
            }
        } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
            error = errorOf(conn, res.res);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    // The server's last word ("terminating connection...") came before libpq
    // found the session gone.
    if (error && PQstatus(conn) == CONNECTION_BAD)
        error = connectionLostError();
    if (!error)
        rows.finish();
    return error;
}

// The whole batch goes through one pipeline, a window of rows per round trip.
// Outside a transaction it opens its own (BEGIN ... COMMIT in the pipeline),
// so a failure anywhere undoes every row. Inside one it runs in a savepoint:
// a failure of the engine aborts the caller's transaction, as a failed
// statement does (the caller rolls back); a failure of the client (a row's
// binding, the test hook) never reached the engine with that row, so the
// rows sent before it are rolled back to the savepoint and the transaction
// stays usable, as after a single statement that failed so.
qint64 PostgresStatement::runBatch(const std::vector<Param> &params, qsizetype rows,
                                   const std::function<void(qsizetype row)> &bindRow)
{
    m_connection->sending();
    PGconn *conn = m_connection->conn();
    const bool own = PQtransactionStatus(conn) == PQTRANS_IDLE;
    for (int attempt = 0;; ++attempt) {
        Outcome outcome = pipeline(params, rows, bindRow, own);
        if (!outcome.engineError && !outcome.clientError) {
            m_connection->flushDeallocations();
            return outcome.affected;
        }
        const bool engineFirst = outcome.engineFirst();
        // Undoing is best effort: the batch's own failure is the one to report.
        if (own && PQtransactionStatus(conn) != PQTRANS_IDLE)
            PQclear(PQexec(conn, "ROLLBACK"));
        else if (!own && !engineFirst && PQtransactionStatus(conn) == PQTRANS_INTRANS) {
            PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT qc_batch"));
            PQclear(PQexec(conn, "RELEASE SAVEPOINT qc_batch"));
        }
        m_connection->flushDeallocations();
        if (!engineFirst)
            std::rethrow_exception(outcome.clientError);
        // A lost statement was forgotten while draining; the batch was
        // undone whole, so running it again from its first row is safe
        // (never half of it), once and outside a transaction only, as for
        // single statements.
        const QByteArray state = outcome.engineError->sqlState().toLatin1();
        if (own && attempt == 0 && lostStatement(state.constData()))
            continue;
        throw *outcome.engineError;
    }
}

PostgresStatement::Outcome PostgresStatement::pipeline(const std::vector<Param> &params, qsizetype rows,
                                                       const std::function<void(qsizetype row)> &bindRow, bool own)
{
    PGconn *conn = m_connection->conn();
    if (!PQenterPipelineMode(conn))
        throw errorOf(conn, nullptr);
    Outcome outcome;
    std::deque<Sent> sent;
    qsizetype position = 0;   // of the next command, in sending order
    qsizetype drained = 0;    // position of the next result to read
    bool sending = true;
    auto sendFailed = [&] {
        if (!outcome.engineError) {
            outcome.engineError = errorOf(conn, nullptr);
            outcome.engineAt = position;
        }
        sending = false;
    };
    auto control = [&](const char *sql) {
        if (PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            sent.push_back({Sent::Control, -1, {}});
            ++position;
        } else {
            sendFailed();
        }
    };

    control(own ? "BEGIN" : "SAVEPOINT qc_batch");
    const std::string lockTimeout = m_connection->lockTimeoutCommand();
    if (own)
        control(lockTimeout.c_str());
    Bound bound;
    qsizetype row = 0;
    while (sending) {
        const qsizetype windowEnd = std::min(rows, row + kBatchWindow);
        for (; sending && row < windowEnd; ++row) {
            try {
                bindRow(row);
                bound.set(params);
            } catch (DatabaseError &error) {
                error.setBatchRow(row);
                outcome.clientError = std::current_exception();
            } catch (...) {
                outcome.clientError = std::current_exception();
            }
            if (outcome.clientError) {
                outcome.clientAt = position;
                sending = false;
                break;
            }
            // Compiled in the pipeline itself: the first row, and a row whose
            // parameter types differ from the statement's.
            if (m_name.empty() || bound.types != m_types) {
                if (!m_name.empty())
                    m_connection->retire(m_name);
                m_name = statementName();
                m_types = bound.types;
                if (!PQsendPrepare(conn, m_name.c_str(), m_sql.c_str(), int(m_types.size()), m_types.data())) {
                    m_name.clear();
                    sendFailed();
                    break;
                }
                sent.push_back({Sent::Prepare, row, m_name});
                ++position;
            }
            if (!PQsendQueryPrepared(conn, m_name.c_str(), int(bound.values.size()), bound.values.data(), nullptr,
                                     nullptr, 0)) {
                sendFailed();
                break;
            }
            sent.push_back({Sent::Row, row, m_name});
            ++position;
        }
        if (sending && row == rows) {
            control(own ? "COMMIT" : "RELEASE SAVEPOINT qc_batch");
            sending = false;
        }
        if (!PQpipelineSync(conn)) {
            sendFailed();
            break;
        }
        drain(sent, drained, outcome);
        if (outcome.engineError)
            sending = false;
    }
    if (!PQexitPipelineMode(conn) && !outcome.engineError) {
        outcome.engineError = errorOf(conn, nullptr);
        outcome.engineAt = position;
    }
    if (outcome.engineError && PQstatus(conn) == CONNECTION_BAD)
        outcome.engineError = connectionLostError();
    return outcome;
}

// Reads the results of one synchronised window.
void PostgresStatement::drain(std::deque<Sent> &sent, qsizetype &position, Outcome &outcome)
{
    PGconn *conn = m_connection->conn();
    for (; !sent.empty(); sent.pop_front(), ++position) {
        const Sent &s = sent.front();
        const Result res(PQgetResult(conn));
        if (!res.res) {   // the connection is gone
            if (!outcome.engineError) {
                outcome.engineError = errorOf(conn, nullptr);
                outcome.engineAt = position;
            }
            sent.clear();
            return;
        }
        // Each command's results end with a null pointer.
        PQclear(PQgetResult(conn));
        const ExecStatusType status = res.status();
        if (res.ok()) {
            if (s.kind == Sent::Row)
                outcome.affected += affectedBy(res.res);
            continue;
        }
        // A statement whose Parse failed or was skipped does not exist.
        if (s.kind == Sent::Prepare && s.name == m_name) {
            m_name.clear();
            m_types.clear();
        }
        if (status == PGRES_PIPELINE_ABORTED)
            continue;
        const char *state = PQresultErrorField(res.res, PG_DIAG_SQLSTATE);
        if (s.kind == Sent::Row && s.name == m_name && lostStatement(state))
            forget(m_name, state);
        if (!outcome.engineError) {
            outcome.engineError = errorOf(conn, res.res);
            outcome.engineError->setBatchRow(s.row);   // a Prepare fails for its row's types
            outcome.engineAt = position;
        }
    }
    const Result sync(PQgetResult(conn));
    if (sync.status() != PGRES_PIPELINE_SYNC && !outcome.engineError) {
        outcome.engineError = errorOf(conn, sync.res);
        outcome.engineAt = position;
    }
}

// The next run compiles the statement again; one that still exists (its
// result type changed) is dropped, one the session lost needs no dropping.
void PostgresStatement::forget(const std::string &name, const char *state)
{
    if (qstrcmp(state, "26000") != 0)
        m_connection->retire(name);
    m_name.clear();
    m_types.clear();
}

std::vector<PostgresStatement::Kind> PostgresStatement::describe(const PGresult *res, const std::vector<Field> &declared,
                                                                 ResultSet &rows)
{
    const int columns = PQnfields(res);
    m_columns.addTo(
        rows, declared, columns,
        [res, key = std::array<char, 2 * sizeof(int)>()](int c) mutable {
            const int type[2] = {int(PQftype(res, c)), PQfmod(res, c)};
            std::memcpy(key.data(), type, sizeof type);
            return std::pair{std::string_view(PQfname(res, c)), std::string_view(key.data(), key.size())};
        },
        [res](int c) { return typeOfColumn(res, c); });
    // Each column's kind decided once.
    std::vector<Kind> kinds;
    for (int c = 0; c < columns; ++c) {
        const FieldType type = rows.type(c);
        kinds.push_back(type == FieldType::Integer && PQftype(res, c) == oidBool ? Kind::Boolean
                        : type == FieldType::String                              ? Kind::Text
                        : type == FieldType::Integer                             ? Kind::Integer
                        : type == FieldType::Float                               ? Kind::Float
                                                                                 : Kind::Other);
    }
    return kinds;
}

void PostgresStatement::append(const PGresult *res, const std::vector<Kind> &kinds, ResultSet &rows)
{
    const int columns = int(kinds.size());
    const int count = PQntuples(res);
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(res, r, c)) {
                rows.appendNull(c);
                continue;
            }
            const char *text = PQgetvalue(res, r, c);
            const size_t size = size_t(PQgetlength(res, r, c));
            switch (kinds[size_t(c)]) {
            case Kind::Boolean: rows.appendInt(c, *text == 't' ? 1 : 0); break;
            case Kind::Text: rows.appendText(c, text, size); break;
            case Kind::Integer:
                if (const auto v = valuetext::parseInteger(text, size))
                    rows.appendInt(c, *v);
                else
                    badValue(rows, c, text, size);
                break;
            case Kind::Float:
                if (const auto v = valuetext::parseFloat(text, size))
                    rows.appendFloat(c, *v);
                else
                    badValue(rows, c, text, size);
                break;
            case Kind::Other: enginecommon::appendText(rows, c, text, size); break;
            }
        }
    }
    rows.endRows(count);
}

void noticeIgnored(void *, const char *) {}

void runSetting(PGconn *conn, const char *sql)
{
    const Result res(PQexec(conn, sql));
    if (!res.ok())
        throw errorOf(conn, res.res);
}

void setUpSession(PGconn *conn, bool owned)
{
    if (owned) {
        if (PQsetClientEncoding(conn, "UTF8") != 0)
            throw errorOf(conn, nullptr);
        runSetting(conn, "SET DateStyle TO ISO, YMD");
        return;
    }
    // The host's session after a login again has lost the host's encoding
    // too; a session that has it keeps it.
    const char *encoding = PQparameterStatus(conn, "client_encoding");
    if ((!encoding || qstrcmp(encoding, "UTF8") != 0) && PQsetClientEncoding(conn, "UTF8") != 0)
        throw errorOf(conn, nullptr);
    // Dates are read as ISO text; the host's session may show them otherwise
    // ("SQL, DMY"). Only the output style changes, not the input order.
    const char *style = PQparameterStatus(conn, "DateStyle");
    if (style && qstrncmp(style, "ISO", 3) != 0)
        runSetting(conn, "SET DateStyle TO ISO");
}

} // namespace

std::unique_ptr<Connection> openPostgres(const QString &conninfo)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    auto connection = std::make_unique<PostgresConnection>(conn, true);
    if (!conn)
        throw DatabaseError(QStringLiteral("out of memory"));
    if (PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError(trimmed(PQerrorMessage(conn)), QStringLiteral("08001"));
    // Notices ("... skipping") are no business of the user's.
    PQsetNoticeProcessor(conn, noticeIgnored, nullptr);
    setUpSession(conn, true);
    return connection;
}

std::unique_ptr<Connection> adoptPostgres(void *handle)
{
    auto connection = std::make_unique<PostgresConnection>(static_cast<PGconn *>(handle), false);
    setUpSession(connection->conn(), false);
    return connection;
}

} // namespace orbex::db
