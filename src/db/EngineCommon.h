#pragma once

// Helpers shared by the two engine implementations.

#include "DatabaseError.h"
#include "Query.h"
#include "ResultSet.h"
#include "ValueText.h"

#include <string>
#include <string_view>
#include <utility>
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

// A compiled statement's result columns as a result set takes them: each
// column's name converted and its type decided (the declared field's, else the
// engine's) once, and reused while the engine describes the same columns and
// the query declares the same fields. A window's small statements spent about
// as long finding their columns by name at every run as reading their rows.
class ColumnCache {
public:
    // describe(c) gives column c's name (UTF-8) and the engine's description
    // of its type as bytes; engineType(c) the field type the engine gives it.
    template <typename Describe, typename EngineType>
    void addTo(ResultSet &rows, const std::vector<Field> &declared, int count, Describe describe,
               EngineType engineType)
    {
        if (!holds(declared, count, describe)) {
            m_columns.clear();
            m_declared.clear();
            for (const Field &f : declared)
                m_declared.push_back({f.name, f.type});
            for (int c = 0; c < count; ++c) {
                const auto [name, typeKey] = describe(c);
                Column column{std::string(name), std::string(typeKey), QString::fromUtf8(name.data(), qsizetype(name.size())),
                              FieldType::Unknown};
                const Field *d = declaredField(declared, column.name);
                column.type = d && d->type != FieldType::Unknown ? d->type : engineType(c);
                m_columns.push_back(std::move(column));
            }
        }
        for (const Column &c : m_columns)
            rows.addColumn(c.name, c.type);
    }

private:
    struct Column {
        std::string utf8Name;
        std::string typeKey;
        QString name;
        FieldType type;
    };
    struct Declared {
        QString name;
        FieldType type;
    };

    template <typename Describe>
    bool holds(const std::vector<Field> &declared, int count, Describe &describe) const
    {
        if (int(m_columns.size()) != count || m_declared.size() != declared.size())
            return false;
        for (size_t i = 0; i < declared.size(); ++i)
            if (m_declared[i].type != declared[i].type || m_declared[i].name != declared[i].name)
                return false;
        for (int c = 0; c < count; ++c) {
            const auto [name, typeKey] = describe(c);
            if (m_columns[size_t(c)].utf8Name != name || m_columns[size_t(c)].typeKey != typeKey)
                return false;
        }
        return true;
    }

    std::vector<Column> m_columns;
    std::vector<Declared> m_declared;
};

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
