#include "Param.h"

#include <cmath>

namespace orbex::db {

void Param::setAsInteger(qint64 v)
{
    m_type = FieldType::Integer;
    m_value = QVariant::fromValue(v);
}

void Param::setAsFloat(double v)
{
    m_type = FieldType::Float;
    m_value = QVariant::fromValue(v);
}

void Param::setAsNumber(double v)
{
    // Whole values inside the range a double holds exactly.
    constexpr double exact = 9007199254740992.0;   // 2^53
    if (std::trunc(v) == v && std::fabs(v) <= exact)
        setAsInteger(qint64(v));
    else
        setAsFloat(v);
}

void Param::setAsString(const QString &v)
{
    m_type = FieldType::String;
    // A null QString would read as SQL NULL; an empty text stays a text.
    m_value = QVariant::fromValue(v.isNull() ? QString(QLatin1String("")) : v);
}

void Param::setAsStringOrNull(const QString &v)
{
    if (v.isEmpty())
        setNull(FieldType::String);
    else
        setAsString(v);
}

void Param::setAsDate(const QDate &v)
{
    m_type = FieldType::Date;
    m_value = v.isValid() ? QVariant::fromValue(v) : QVariant();
}

void Param::setAsDateTime(const QDateTime &v)
{
    m_type = FieldType::DateTime;
    m_value = v.isValid() ? QVariant::fromValue(v) : QVariant();
}

void Param::setNull(FieldType type)
{
    m_type = type;
    m_value = QVariant();
}

void Param::clear()
{
    m_type = FieldType::Unknown;
    m_value = QVariant();
}

} // namespace orbex::db
