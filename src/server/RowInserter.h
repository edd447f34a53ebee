#pragma once

#include "RoutineLogic.h"
#include "db/Query.h"

#include <memory>
#include <optional>
#include <vector>

namespace orbex::db { class Database; }

namespace orbex::server::seeding {

class RowWriter;

// The rows of one table: values are given column by column in the declared
// order, then insert() ends the row. Rows are kept until their writer
// flushes them, all through one prepared statement in one batch.
class RowInserter {
public:
    RowInserter &integer(qint64 v);
    RowInserter &integer(std::optional<qint64> v);
    RowInserter &number(double v);
    RowInserter &number(std::optional<double> v);
    RowInserter &text(const QString &v);     // a null QString is NULL
    RowInserter &date(routines::Seconds v);
    RowInserter &date(std::optional<routines::Seconds> v);
    void insert();

private:
    friend class RowWriter;
    RowInserter(RowWriter &writer, db::Database &db, const QString &table, const QStringList &columns);
    db::Param &nextParam();
    qsizetype keptRows() const { return qsizetype(m_kept.size() / m_params.size()); }
    void flush();

    RowWriter &m_writer;
    QString m_table;
    db::Query m_query;
    std::vector<db::Param *> m_params;   // the statement's, in column order
    std::vector<db::Param> m_row;        // the row being given
    size_t m_next = 0;                   // its next column
    std::vector<db::Param> m_kept;       // finished rows, column by column
};

// Writes the seed's rows of several tables in batches: PostgreSQL sees a
// round trip per batch rather than per row. Tables are written in the order
// they were added, so a table whose rows refer to another's is added after
// it. Rows are kept until flush(), or until enough are kept; a writer
// destroyed with rows kept, other than by an exception, is a programming
// error.
class RowWriter {
public:
    explicit RowWriter(db::Database &db);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    RowInserter &table(const QString &table, const QStringList &columns);
    // Writes every kept row, table by table.
    void flush();

private:
    friend class RowInserter;
    void rowKept();

    db::Database &m_db;
    std::vector<std::unique_ptr<RowInserter>> m_tables;
    qsizetype m_kept = 0;
};

QDateTime toDateTime(routines::Seconds s);

} // namespace orbex::server::seeding
