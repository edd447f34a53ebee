#pragma once

// The raw engine's side of a comparison: a query's statement, with its
// current text and bound values, executed on the native session of the
// query's plant with the engine's own C API (sqlite3_step / PQexecPrepared),
// every column of every row fetched and read, nothing
// kept. A query's text is translated once and its statement compiled once
// per plant and text, as db::Query does, so both sides compare execution and
// fetch; a query planned for each run
// (Query::setPlanForEachRun) is planned for its values at each run on both
// sides (PQexecParams on PostgreSQL).

#include <QString>

namespace orbex::db { class Query; }

namespace orbex::bench {

// Returns the rows read; throws std::runtime_error with the engine's message.
qint64 rawFetch(const db::Query &query);

// The engine's plan for the query's statement with its bound values
// (EXPLAIN QUERY PLAN on SQLite, EXPLAIN on PostgreSQL), one line per step.
QString rawPlan(const db::Query &query);

} // namespace orbex::bench
