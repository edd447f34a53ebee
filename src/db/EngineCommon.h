#pragma once

// Helpers shared by the two engine implementations.

#include "DatabaseError.h"
#include "Query.h"
#include "ResultSet.h"
#include "ValueText.h"

#include <string>
#include <vector>

namespace orbex::db::enginecommon {

// The declared field of that name, if any.
inline const Field *declaredField(const std::vector<Field> &declared, const QString &name)
{
    for (const Field &f : declared)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

[[noreturn]] inline void badValue(const ResultSet &rows, int column, const char *text, size_t size)
{
    throw DatabaseError(QStringLiteral("Value '%1' of field %2 is not a valid %3")
                            .arg(QString::fromUtf8(text, qsizetype(size)), rows.name(column),
                                 fieldTypeName(rows.type(column))));
}

// Appends a value given as engine text to a typed column.
inline void appendText(ResultSet &rows, int column, const char *text, size_t size)
{
    using namespace valuetext;
    switch (rows.type(column)) {
    case FieldType::Integer:
        if (const auto v = parseInteger(text, size))
            return rows.appendInt(column, *v);
        break;
    case FieldType::Float:
        if (const auto v = parseFloat(text, size))
            return rows.appendFloat(column, *v);
        break;
    case FieldType::Date:
        if (const auto v = parseDate(text, size))
            return rows.appendInt(column, *v);
        break;
    case FieldType::DateTime:
        if (const auto v = parseDateTime(text, size))
            return rows.appendInt(column, *v);
        break;
    case FieldType::String:
    case FieldType::Unknown:
        return rows.appendText(column, text, size);
    }
    // PostgreSQL's infinite dates have no QDate.
    if ((rows.type(column) == FieldType::Date || rows.type(column) == FieldType::DateTime)
        && (std::string_view(text, size) == "infinity" || std::string_view(text, size) == "-infinity"))
        return rows.appendNull(column);
    badValue(rows, column, text, size);
}

// A parameter's value as the text both engines accept; Date binds as midnight.
inline std::string paramText(const Param &p)
{
    const QVariant v = p.value();
    switch (p.type()) {
    case FieldType::Integer: return std::to_string(v.toLongLong());
    case FieldType::Float: return valuetext::formatFloat(v.toDouble());
    case FieldType::Date: return valuetext::formatDateTime(v.toDate(), QTime(0, 0));
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return valuetext::formatDateTime(dt.date(), dt.time());
    }
    case FieldType::String:
    case FieldType::Unknown: break;
    }
    return v.toString().toStdString();
}

} // namespace orbex::db::enginecommon
