// SQLite behind the engine interface.

#include "Database.h"
#include "Engine.h"
#include "EngineCommon.h"

#include <cmath>
#include <sqlite3.h>

namespace orbex::db {

namespace {

using namespace enginecommon;

// What happened to the file, for failures of the file itself rather than of
// a statement: the user can act on those only knowing which file and why.
// Empty for any other failure (the engine's own text is then the message).
QString fileFailure(int code, const QString &file)
{
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("Não foi possível abrir o arquivo de banco de dados %1 nem os arquivos de trabalho que o "
                              "acompanham (-wal, -shm): verifique se a pasta existe e se este usuário pode gravar nela.")
            .arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("O arquivo de banco de dados %1 está somente para leitura e nada foi gravado: verifique a "
                              "permissão de gravação do arquivo e da pasta dele.")
            .arg(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("O arquivo de banco de dados %1 está danificado e a operação não foi concluída: verifique-o "
                              "com \"orbex-db check --db %1\" e restaure a cópia de segurança.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Não há espaço em disco para o arquivo de banco de dados %1 e nada foi gravado: libere "
                              "espaço e repita a operação.")
            .arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Falha do disco ao ler ou gravar o arquivo de banco de dados %1: a operação não foi "
                              "concluída.")
            .arg(file);
    default: return {};
    }
}

DatabaseError errorOf(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    const char *file = sqlite3_db_filename(db, "main");
    const QString told = file && *file ? fileFailure(code, QString::fromUtf8(file)) : QString();
    return DatabaseError(told.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : told, QString::number(code));
}

[[noreturn]] void fail(sqlite3 *db)
{
    throw errorOf(db);
}

// The field type of a declared column type; Unknown for expressions and
// untyped columns, which take the storage class of their first value.
FieldType typeOfDecltype(const char *decltype_)
{
    if (!decltype_)
        return FieldType::Unknown;
    const QByteArray t = QByteArray(decltype_).toUpper();
    if (t.contains("TIMESTAMP") || t.contains("DATETIME") || t == "DATE")
        return FieldType::DateTime;
    if (t.contains("INT"))
        return FieldType::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return FieldType::String;
    if (t.startsWith("NUMERIC") || t.startsWith("DECIMAL")) {
        // NUMERIC(p,0) holds whole numbers, as numeric(p,0) does on PostgreSQL.
        const QByteArray compact = t.simplified().replace(" ", "");
        return compact.endsWith(",0)") ? FieldType::Integer : FieldType::Float;
    }
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB"))
        return FieldType::Float;
    return FieldType::Unknown;
}

class SqliteStatement : public PreparedStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    qint64 run(const std::vector<Param> &params, const std::vector<Field> &declared, ResultSet *rows) override
    {
        bind(params);
        if (!rows) {
            int rc;
            while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            }
            finishStep(rc);
            return sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes64(m_db);
        }
        // The first step re-compiles a statement whose tables changed, so
        // the columns are read after it.
        int rc = sqlite3_step(m_stmt);
        const int columns = sqlite3_column_count(m_stmt);
        m_columns.addTo(
            *rows, declared, columns,
            [this](int c) {
                const char *decltype_ = sqlite3_column_decltype(m_stmt, c);
                return std::pair{std::string_view(sqlite3_column_name(m_stmt, c)),
                                 decltype_ ? std::string_view(decltype_) : std::string_view()};
            },
            [this](int c) { return typeOfDecltype(sqlite3_column_decltype(m_stmt, c)); });
        for (; rc == SQLITE_ROW; rc = sqlite3_step(m_stmt)) {
            for (int c = 0; c < columns; ++c)
                appendColumn(*rows, c);
            rows->endRow();
        }
        finishStep(rc);
        rows->finish();
        return rows->rowCount();
    }

    // One transaction when none is open (taking the write lock at once, as
    // begin() does); inside one, a savepoint, so that a failure undoes the
    // batch and leaves the transaction usable, as a failed statement does.
    qint64 runBatch(const std::vector<Param> &params, qsizetype rows,
                    const std::function<void(qsizetype row)> &bindRow) override
    {
        const bool own = sqlite3_get_autocommit(m_db) != 0;
        control(own ? "BEGIN IMMEDIATE" : "SAVEPOINT qc_batch");
        qint64 affected = 0;
        qsizetype row = 0;
        try {
            for (; row < rows; ++row) {
                bindRow(row);
                affected += run(params, {}, nullptr);
            }
            row = -1;   // a failed commit is no row's
            control(own ? "COMMIT" : "RELEASE qc_batch");
        } catch (DatabaseError &error) {
            undo(own);
            error.setBatchRow(row);
            throw;
        } catch (...) {
            undo(own);
            throw;
        }
        return affected;
    }

private:
    void control(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(m_db);
    }

    // Best effort: the batch's own failure is the one to report. Some errors
    // (a full disk) have rolled the whole transaction back already.
    void undo(bool own)
    {
        if (sqlite3_get_autocommit(m_db) != 0)
            return;
        sqlite3_exec(m_db, own ? "ROLLBACK" : "ROLLBACK TO qc_batch; RELEASE qc_batch", nullptr, nullptr, nullptr);
    }

    void bind(const std::vector<Param> &params)
    {
        const int count = sqlite3_bind_parameter_count(m_stmt);
        for (int i = 0; i < count && i < int(params.size()); ++i) {
            const Param &p = params[size_t(i)];
            int rc;
            if (p.isNull()) {
                rc = sqlite3_bind_null(m_stmt, i + 1);
            } else if (p.type() == FieldType::Integer) {
                rc = sqlite3_bind_int64(m_stmt, i + 1, p.value().toLongLong());
            } else if (p.type() == FieldType::Float) {
                rc = sqlite3_bind_double(m_stmt, i + 1, p.value().toDouble());
            } else {
                const std::string text = paramText(p);
                rc = sqlite3_bind_text64(m_stmt, i + 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            if (rc != SQLITE_OK)
                fail(m_db);
        }
    }

    // Resets the statement (releasing its read lock) and reports a failed step.
    void finishStep(int rc)
    {
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            return;
        }
        const DatabaseError error = errorOf(m_db);
        sqlite3_reset(m_stmt);
        throw error;
    }

    // The common cases first: the value's storage class matches the column.
    // One sqlite3_column_value per cell instead of a column_* call per
    // question; its value is only read here, on the connection's one thread.
    void appendColumn(ResultSet &rows, int c)
    {
        sqlite3_value *value = sqlite3_column_value(m_stmt, c);
        const int storage = sqlite3_value_type(value);
        if (storage == SQLITE_NULL)
            return rows.appendNull(c);
        const FieldType type = rows.type(c);
        if (storage == SQLITE_INTEGER && (type == FieldType::Integer || type == FieldType::Unknown))
            return rows.appendInt(c, sqlite3_value_int64(value));
        if (type == FieldType::Float && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT))
            return rows.appendFloat(c, sqlite3_value_double(value));
        if (storage == SQLITE_FLOAT && type == FieldType::Unknown)
            return rows.appendFloat(c, sqlite3_value_double(value));
        if (storage == SQLITE_FLOAT && type == FieldType::Integer) {
            // An expression whose first value was whole ("COALESCE(PESO, 0)")
            // becomes a Float column; a declared whole-number column rounds.
            if (rows.typedByValues(c))
                return rows.appendFloat(c, sqlite3_value_double(value));
            return rows.appendInt(c, std::llround(sqlite3_value_double(value)));
        }
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const size_t size = size_t(sqlite3_value_bytes(value));
        if (type == FieldType::String)
            return rows.appendText(c, text, size);
        enginecommon::appendText(rows, c, text, size);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    ColumnCache m_columns;
};

class SqliteConnection : public Connection {
public:
    SqliteConnection(sqlite3 *db, bool owned) : m_db(db), m_owned(owned) {}
    ~SqliteConnection() override
    {
        // An adopted handle outlives the connection: its statements go first.
        sqlite3_finalize(m_beginReads);
        sqlite3_finalize(m_endReads);
        if (m_owned)
            sqlite3_close_v2(m_db);
    }

    Engine engine() const override { return Engine::SQLite; }
    void *handle() const override { return m_db; }
    std::string placeholder(int n) const override { return "?" + std::to_string(n); }

    std::unique_ptr<PreparedStatement> prepare(const std::string &sql) override
    {
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
            != SQLITE_OK)
            fail(m_db);
        if (!stmt)
            throw DatabaseError(QStringLiteral("The statement text is empty"));
        auto statement = std::make_unique<SqliteStatement>(m_db, stmt);
        // A second statement would be silently ignored by SQLite; refuse it,
        // as PostgreSQL does for a prepared statement.
        // A tail that does not compile is refused too, not dropped.
        const char *end = sql.data() + sql.size();
        if (tail && tail < end) {
            sqlite3_stmt *more = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &more, nullptr);
            if (more) {
                sqlite3_finalize(more);
                throw DatabaseError(QStringLiteral("cannot insert multiple commands into a prepared statement"));
            }
            if (rc != SQLITE_OK)
                fail(m_db);
        }
        return statement;
    }

    void execute(const QString &sql) override
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(m_db);
    }

    // The read batch's own transaction is no transaction of the session's:
    // writes and transactions end it first and then start as they always do.
    bool inTransaction() const override { return sqlite3_get_autocommit(m_db) == 0 && !m_reads; }

    // One deferred transaction for the batch's reads: SQLite takes the file's
    // shared lock and the log's read mark once instead of at every statement.
    bool beginReads() override
    {
        if (sqlite3_get_autocommit(m_db) == 0)
            return false;
        step(m_beginReads, "BEGIN");
        m_reads = true;
        return true;
    }
    void endReads() override
    {
        if (!m_reads)
            return;
        m_reads = false;
        if (sqlite3_get_autocommit(m_db) == 0)
            step(m_endReads, "COMMIT");
    }

    void begin() override
    {
        endReads();
        if (inTransaction())
            throw DatabaseError(QStringLiteral("cannot start a transaction within a transaction"));
        // Take the write lock at once: a deferred transaction that reads first
        // cannot wait for a writer of another connection and fails instead.
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void setLockWait(int milliseconds) override { sqlite3_busy_timeout(m_db, milliseconds); }
    void commit() override { execute(QStringLiteral("COMMIT")); }
    void rollback() override
    {
        if (inTransaction())
            execute(QStringLiteral("ROLLBACK"));
    }
    void savepoint(const QString &name) override
    {
        endReads();
        execute(QStringLiteral("SAVEPOINT ") + name);
    }
    void releaseSavepoint(const QString &name) override { execute(QStringLiteral("RELEASE SAVEPOINT ") + name); }
    void rollbackToSavepoint(const QString &name) override
    {
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    }

private:
    // Runs a statement without parameters or rows, compiled at its first run
    // and kept (a lookup's read batch begins and ends at every reading).
    void step(sqlite3_stmt *&statement, const char *sql)
    {
        if (!statement && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            fail(m_db);
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            fail(m_db);
    }

    sqlite3 *m_db;
    bool m_owned;
    bool m_reads = false;   // the open transaction is a read batch's
    sqlite3_stmt *m_beginReads = nullptr;
    sqlite3_stmt *m_endReads = nullptr;
};

} // namespace

// Only the user-interface thread uses a connection, so it goes without the
// per-call mutex.
std::unique_ptr<Connection> openSqlite(const QString &file)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto connection = std::make_unique<SqliteConnection>(db, true);
    if (rc != SQLITE_OK) {
        if (!db)
            throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)), QString::number(rc));
        fail(db);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, Database::DefaultLockWaitMs);
    connection->execute(QStringLiteral("PRAGMA case_sensitive_like = ON; PRAGMA foreign_keys = ON; "
                                       "PRAGMA journal_mode = WAL"));
    return connection;
}

std::unique_ptr<Connection> adoptSqlite(void *handle)
{
    return std::make_unique<SqliteConnection>(static_cast<sqlite3 *>(handle), false);
}

} // namespace orbex::db
