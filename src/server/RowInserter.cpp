#include "RowInserter.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

namespace orbex::server::seeding {

QDateTime toDateTime(routines::Seconds s)
{
    const routines::Civil c = routines::civilOf(s);
    // UTC: no time zone may move or refuse a wall-clock time.
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), Qt::UTC);
}

RowInserter::RowInserter(db::Database &db, const QString &table, const QStringList &columns)
    : m_table(table), m_query(&db)
{
    QStringList names;
    for (const QString &c : columns)
        names << QLatin1Char(':') + c;
    m_query.setText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
    for (const QString &c : columns)
        m_params.push_back(&m_query.param(c));
}

db::Param &RowInserter::nextParam()
{
    if (m_next >= m_params.size())
        throw db::DatabaseError(QStringLiteral("too many values for a row of %1").arg(m_table));
    return *m_params[m_next++];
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
    if (m_next != m_params.size())
        throw db::DatabaseError(QStringLiteral("a row of %1 has %2 values for %3 columns")
                                    .arg(m_table)
                                    .arg(m_next)
                                    .arg(m_params.size()));
    m_query.execSql();
    m_next = 0;
}

} // namespace orbex::server::seeding
