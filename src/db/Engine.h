#pragma once

// The engine interface behind Database and Query; not for users of the layer.

#include "Param.h"
#include "Query.h"
#include "Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbex::db {

class ResultSet;

// One statement compiled for one SQL text, run as often as wanted with fresh
// parameter values (SQLite: reset and rebind; PostgreSQL: a named prepared
// statement).
class PreparedStatement {
public:
    virtual ~PreparedStatement() = default;
    // `params` are the statement's distinct parameters, numbered from 1 in
    // their order. When `rows` is given, the rows are fetched into it; the
    // result is the number of rows affected (or fetched).
    virtual qint64 run(const std::vector<Param> &params, const std::vector<Field> &declared,
                       ResultSet *rows) = 0;
    // Runs the statement once per row, `bindRow(i)` having set `params` for
    // row i; returns the rows affected in all. All rows take effect or none:
    // outside a transaction the batch is one; inside, a failure undoes the
    // batch as a failed single statement would be undone (Query::execSqlBatch).
    // A failure of the engine carries its row (DatabaseError::batchRow).
    virtual qint64 runBatch(const std::vector<Param> &params, qsizetype rows,
                            const std::function<void(qsizetype row)> &bindRow) = 0;
    // Plans each run for its values (Query::setPlanForEachRun); engines that
    // always do need nothing.
    virtual void planForEachRun(bool /*on*/) {}
};

// A session on one engine: an own login or an adopted host handle.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Engine engine() const = 0;
    virtual void *handle() const = 0;
    // The engine's spelling of parameter number n (from 1).
    virtual std::string placeholder(int n) const = 0;
    virtual std::unique_ptr<PreparedStatement> prepare(const std::string &sql) = 0;
    // A statement text without parameters and rows (may hold several).
    virtual void execute(const QString &sql) = 0;
    virtual bool inTransaction() const = 0;
    // A run of reads served under one read lock where the engine takes one per
    // statement (Database::ReadBatch); false when nothing was started.
    virtual bool beginReads() { return false; }
    virtual void endReads() {}
    virtual void begin() = 0;
    // The wait for another session's lock (Database::setLockWait).
    virtual void setLockWait(int milliseconds) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const QString &name) = 0;
    virtual void releaseSavepoint(const QString &name) = 0;
    virtual void rollbackToSavepoint(const QString &name) = 0;

    // A session the server ended or lost (PostgreSQL; a SQLite file never
    // goes away). lostInTransaction: a transaction was open when it went, so
    // its owner must end it (rollback) before the session is logged in again.
    virtual bool lost() const { return false; }
    virtual bool lostInTransaction() const { return false; }
    // Logs the session in again on the same handle (the host keeps its
    // pointer), with the engine's own settings; the session's set-up is the
    // Database's. Throws connectionLostError() while the server is away.
    virtual void reconnect() {}
};

// Own logins (closed with the object) and adopted handles (left open).
std::unique_ptr<Connection> openSqlite(const QString &file);
std::unique_ptr<Connection> adoptSqlite(void *handle);
std::unique_ptr<Connection> openPostgres(const QString &conninfo);
std::unique_ptr<Connection> adoptPostgres(void *handle);

} // namespace orbex::db
