#include "RawFetch.h"

#include "BenchPlant.h"
#include "db/EngineCommon.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QStringList>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbex::bench {

namespace {

// What reading a value costs at the least: touch its bytes.
struct Sink {
    quint64 sum = 0;
    void take(const void *data, size_t size)
    {
        if (size)
            sum += static_cast<const unsigned char *>(data)[0] + static_cast<const unsigned char *>(data)[size - 1] + size;
    }
};
volatile quint64 g_sink;

std::string engineText(const db::Query &query, bool postgres)
{
    return db::parseSql(query.text()).translate([postgres](int n) {
        return (postgres ? "$" : "?") + std::to_string(n);
    });
}

// A query's statement as the raw side runs it, worked out once per query and
// text, as db::Query compiles its statement once: translated again at every
// run, the label query's 15 KB of text cost the raw side more than the
// module spent on its whole reading. The engine's statement (a SQLite
// statement, a PostgreSQL statement's name) is kept per plant.
struct RawStatement {
    QStringList lines;   // the query's text it was made from
    std::string sql;
    std::map<void *, sqlite3_stmt *> sqlite;   // per plant; owned by sqliteStatement's list
    std::map<void *, std::string> postgres;    // per plant: the prepared statement's name
};

RawStatement &rawStatement(const db::Query &query, bool postgres)
{
    static std::map<std::pair<const db::Query *, bool>, RawStatement> statements;
    RawStatement &raw = statements[{&query, postgres}];
    const QStringList lines = query.sql();   // shares the query's lines: equal at a pointer's comparison
    if (raw.sql.empty() || raw.lines != lines)
        raw = RawStatement{lines, engineText(query, postgres), {}, {}};
    return raw;
}

void bindSqlite(sqlite3_stmt *stmt, const db::Query &query);

sqlite3_stmt *sqliteStatement(sqlite3 *handle, const std::string &sql, const db::Query &query)
{
    // Finalized at the end of the run, before the connection closes (an open statement would keep it alive).
    using Statements = std::map<std::pair<sqlite3 *, std::string>, sqlite3_stmt *>;   // per plant and text
    static Statements &compiled = []() -> Statements & {
        static Statements statements;
        atTeardown([] {
            for (auto &[text, statement] : statements)
                sqlite3_finalize(statement);
            statements.clear();
        });
        return statements;
    }();
    sqlite3_stmt *&stmt = compiled[{handle, sql}];
    if (!stmt && sqlite3_prepare_v3(handle, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                     != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    bindSqlite(stmt, query);
    return stmt;
}

// The query's statement on the plant, compiled once, its values bound.
sqlite3_stmt *sqliteStatement(sqlite3 *handle, const db::Query &query)
{
    RawStatement &raw = rawStatement(query, false);
    sqlite3_stmt *&stmt = raw.sqlite[handle];
    if (!stmt)
        return stmt = sqliteStatement(handle, raw.sql, query);
    bindSqlite(stmt, query);
    return stmt;
}

void bindSqlite(sqlite3_stmt *stmt, const db::Query &query)
{
    sqlite3_reset(stmt);
    const std::vector<db::Param> &params = query.params();
    for (int i = 0; i < int(params.size()); ++i) {
        const db::Param &p = params[size_t(i)];
        if (p.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (p.type() == db::FieldType::Integer)
            sqlite3_bind_int64(stmt, i + 1, p.value().toLongLong());
        else if (p.type() == db::FieldType::Float)
            sqlite3_bind_double(stmt, i + 1, p.value().toDouble());
        else {
            const std::string text = db::enginecommon::paramText(p);
            sqlite3_bind_text64(stmt, i + 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
}

qint64 sqliteFetch(sqlite3 *handle, const db::Query &query)
{
    sqlite3_stmt *stmt = sqliteStatement(handle, query);
    Sink sink;
    qint64 rows = 0;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
                sink.take(&v, sizeof v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, c);
                sink.take(&v, sizeof v);
                break;
            }
            case SQLITE_NULL: break;
            default: {
                const unsigned char *text = sqlite3_column_text(stmt, c);
                sink.take(text, size_t(sqlite3_column_bytes(stmt, c)));
            }
            }
        }
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(handle));
    sqlite3_reset(stmt);
    g_sink = sink.sum;
    return rows;
}

struct Result {
    PGresult *res;
    ~Result() { PQclear(res); }
};

Oid oidOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Integer: return 20;          // int8
    case db::FieldType::Float: return 1700;          // numeric
    case db::FieldType::Date:
    case db::FieldType::DateTime: return 1114;       // timestamp
    default: return 0;                               // untyped text
    }
}

struct PgBound {
    std::vector<Oid> types;
    std::vector<std::string> texts;
    std::vector<const char *> values;
};

PgBound pgBind(const db::Query &query)
{
    const std::vector<db::Param> &params = query.params();
    PgBound b;
    for (const db::Param &p : params) {
        b.types.push_back(oidOf(p.type()));
        b.texts.push_back(p.isNull() ? std::string() : db::enginecommon::paramText(p));
    }
    for (size_t i = 0; i < params.size(); ++i)
        b.values.push_back(params[i].isNull() ? nullptr : b.texts[i].c_str());
    return b;
}

qint64 postgresRead(PGconn *conn, PGresult *res)
{
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    Sink sink;
    const int rows = PQntuples(res), columns = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!PQgetisnull(res, r, c))
                sink.take(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
    g_sink = sink.sum;
    return rows;
}

qint64 postgresFetch(PGconn *conn, const db::Query &query)
{
    static std::map<std::pair<PGconn *, std::string>, std::string> compiled;   // plant and text -> statement name
    RawStatement &raw = rawStatement(query, true);
    const std::string &sql = raw.sql;
    const PgBound bound = pgBind(query);
    const std::vector<Oid> &types = bound.types;
    const std::vector<const char *> &values = bound.values;

    // A query planned for each run is sent with its values every time (parsed and planned for them, as
    // the module does); any other keeps one prepared statement, which the server may run on a generic plan.
    if (query.planForEachRun()) {
        const Result res{PQexecParams(conn, sql.c_str(), int(values.size()), types.data(), values.data(), nullptr,
                                      nullptr, 0)};
        return postgresRead(conn, res.res);
    }
    std::string &name = raw.postgres[conn];
    if (name.empty())
        name = compiled[{conn, sql}];
    if (name.empty()) {
        const std::string candidate = "bench_raw_" + std::to_string(compiled.size());
        const Result prepared{PQprepare(conn, candidate.c_str(), sql.c_str(), int(types.size()), types.data())};
        if (PQresultStatus(prepared.res) != PGRES_COMMAND_OK)
            throw std::runtime_error(PQerrorMessage(conn));
        name = compiled[{conn, sql}] = candidate;
    }
    const Result res{PQexecPrepared(conn, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0)};
    return postgresRead(conn, res.res);
}

} // namespace

QString rawPlan(const db::Query &query)
{
    db::Database &database = *query.database();
    QStringList lines;
    if (database.engine() == db::Engine::SQLite) {
        auto *handle = static_cast<sqlite3 *>(database.nativeHandle());
        sqlite3_stmt *stmt = sqliteStatement(handle, "EXPLAIN QUERY PLAN " + engineText(query, false), query);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
        sqlite3_reset(stmt);
    } else {
        auto *conn = static_cast<PGconn *>(database.nativeHandle());
        const PgBound bound = pgBind(query);
        const std::string sql = "EXPLAIN " + engineText(query, true);
        const Result res{PQexecParams(conn, sql.c_str(), int(bound.values.size()), bound.types.data(),
                                      bound.values.data(), nullptr, nullptr, 0)};
        if (PQresultStatus(res.res) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(conn));
        for (int r = 0; r < PQntuples(res.res); ++r)
            lines << QString::fromUtf8(PQgetvalue(res.res, r, 0));
    }
    return lines.join(QLatin1Char('\n'));
}

qint64 rawFetch(const db::Query &query)
{
    db::Database &database = *query.database();
    if (database.engine() == db::Engine::SQLite)
        return sqliteFetch(static_cast<sqlite3 *>(database.nativeHandle()), query);
    return postgresFetch(static_cast<PGconn *>(database.nativeHandle()), query);
}

} // namespace orbex::bench
