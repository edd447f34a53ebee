/*
 * Collects typed values into rows and writes them to the database in batches through one prepared
 * INSERT per table. Each setter fills the next parameter of the current row; insert() checks that
 * the row is complete, appends it to a flat store and tells the shared writer, which counts kept
 * rows over all its tables. At 4096 rows, or when its owner asks, the writer flushes the tables in
 * the order they were added. The owner has to flush once more at the end, as the destructor aborts
 * when rows are left.
 */
#include "RowInserter.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <exception>

namespace orbex::server::seeding {

namespace {
// Rows kept before the writer flushes: a few megabytes of values, and a
// round trip to PostgreSQL per table per flush.
constexpr qsizetype kFlushRows = 4096;
} // namespace

QDateTime toDateTime(routines::Seconds s)
{
    const routines::Civil c = routines::civilOf(s);
    // UTC: no time zone may move or refuse a wall-clock time.
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), Qt::UTC);
}

RowInserter::RowInserter(RowWriter &writer, db::Database &db, const QString &table, const QStringList &columns)
    : m_writer(writer), m_table(table), m_query(&db)
{
    QStringList names;
    for (const QString &c : columns)
        names << QLatin1Char(':') + c;
    // For table T with columns A and B this gives INSERT INTO T (A, B) VALUES (:A, :B). Every
    // placeholder carries its column's name, so a parameter can be looked up by it below.
    m_query.setText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
    for (const QString &c : columns) {
        m_params.push_back(&m_query.param(c));
        m_row.emplace_back(c);
    }
}

db::Param &RowInserter::nextParam()
{
    if (m_next >= m_row.size())
        throw db::DatabaseError(QStringLiteral("too many values for a row of %1").arg(m_table));
    return m_row[m_next++];
}

RowInserter &RowInserter::integer(qint64 v)
{
    nextParam().setAsInteger(v);
    return *this;
}

RowInserter &RowInserter::integer(std::optional<qint64> v)
{
    if (v)
        return integer(*v);
    nextParam().setNull(db::FieldType::Integer);
    return *this;
}

RowInserter &RowInserter::number(double v)
{
    nextParam().setAsFloat(v);
    return *this;
}

RowInserter &RowInserter::number(std::optional<double> v)
{
    if (v)
        return number(*v);
    nextParam().setNull(db::FieldType::Float);
    return *this;
}

RowInserter &RowInserter::text(const QString &v)
{
    if (v.isNull())
        nextParam().setNull(db::FieldType::String);
    else
        nextParam().setAsString(v);
    return *this;
}

RowInserter &RowInserter::date(routines::Seconds v)
{
    nextParam().setAsDateTime(toDateTime(v));
    return *this;
}

RowInserter &RowInserter::date(std::optional<routines::Seconds> v)
{
    if (v)
        return date(*v);
    nextParam().setNull(db::FieldType::DateTime);
    return *this;
}

void RowInserter::insert()
{
    // A short row stops here because the flat store has no row marks: one missing value would
    // shift all later rows by a column.
    if (m_next != m_row.size())
        throw db::DatabaseError(QStringLiteral("a row of %1 has %2 values for %3 columns")
                                    .arg(m_table)
                                    .arg(m_next)
                                    .arg(m_row.size()));
    m_kept.insert(m_kept.end(), m_row.begin(), m_row.end());
    m_next = 0;
    m_writer.rowKept();
}

void RowInserter::flush()
{
    const size_t columns = m_params.size();
    m_query.execSqlBatch(keptRows(), [&](qsizetype row) {
        // The value for row r and column c lies at r * columns + c; with 3 columns, row 2, column
        // 1 is element 7.
        for (size_t c = 0; c < columns; ++c)
            *m_params[c] = m_kept[size_t(row) * columns + c];
    });
    m_kept.clear();
}

RowWriter::RowWriter(db::Database &db) : m_db(db) {}

RowWriter::~RowWriter()
{
    // While an exception unwinds, kept rows may be dropped, since the caller rolls back; aborting
    // then would hide the exception.
    if (m_kept > 0 && std::uncaught_exceptions() == 0)
        qFatal("RowWriter: %lld rows were never written", static_cast<long long>(m_kept));
}

RowInserter &RowWriter::table(const QString &table, const QStringList &columns)
{
    m_tables.push_back(std::unique_ptr<RowInserter>(new RowInserter(*this, m_db, table, columns)));
    return *m_tables.back();
}

void RowWriter::rowKept()
{
    if (++m_kept >= kFlushRows)
        flush();
}

void RowWriter::flush()
{
    // All tables are flushed, not just the full one, so a row never goes out before an earlier
    // table's rows it refers to.
    for (const auto &table : m_tables)
        table->flush();
    m_kept = 0;
}

} // namespace orbex::server::seeding
