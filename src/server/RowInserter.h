#pragma once

#include "RoutineLogic.h"
#include "db/Query.h"

#include <optional>
#include <vector>

namespace orbex::db { class Database; }

namespace orbex::server::seeding {

// Inserts rows into one table through one prepared statement: values are
// given column by column in the declared order, then insert() runs it. The
// statement stays prepared, so a loop of rows re-binds and runs it.
class RowInserter {
public:
    RowInserter(db::Database &db, const QString &table, const QStringList &columns);

    RowInserter &integer(qint64 v);
    RowInserter &integer(std::optional<qint64> v);
    RowInserter &number(double v);
    RowInserter &number(std::optional<double> v);
    RowInserter &text(const QString &v);     // a null QString is NULL
    RowInserter &date(routines::Seconds v);
    RowInserter &date(std::optional<routines::Seconds> v);
    void insert();

private:
    db::Param &nextParam();

    QString m_table;
    db::Query m_query;
    std::vector<db::Param *> m_params;
    size_t m_next = 0;
};

QDateTime toDateTime(routines::Seconds s);

} // namespace orbex::server::seeding
