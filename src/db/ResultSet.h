#pragma once

// Rows of an open query, held column by column: integers packed to the
// narrowest width that fits the column's values, doubles as doubles, texts
// as one UTF-8 arena with offsets, dates as day numbers and date-times as
// seconds, plus a null bitmap allocated only when a null occurs. Values
// become QVariant only when read.

#include "PodBuffer.h"
#include "Types.h"

#include <QAnyStringView>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orbex::db {

class ResultSet {
public:
    // --- building (by the engines)
    // A column whose type is Unknown takes the type of its first non-null
    // value; an Integer taken so turns Float when a fractional value follows.
    int addColumn(const QString &name, FieldType type);
    bool typedByValues(int column) const { return m_columns[size_t(column)].typedByValues; }
    void reserve(int rows);
    void appendNull(int column);
    // Integer: the number; Date: a day number; DateTime: seconds (see below).
    void appendInt(int column, qint64 value)
    {
        Column &c = m_columns[size_t(column)];
        if (c.storage == Storage::Ints) {
            c.ints.append(reinterpret_cast<const unsigned char *>(&value), sizeof value);
            ++c.count;
        } else {
            appendIntSlow(c, column, value);
        }
    }
    void appendFloat(int column, double value)
    {
        Column &c = m_columns[size_t(column)];
        if (c.storage == Storage::Reals) {
            c.reals.push_back(value);
            ++c.count;
        } else {
            appendFloatSlow(c, column, value);
        }
    }
    void appendText(int column, const char *utf8, size_t size)
    {
        Column &c = m_columns[size_t(column)];
        if (c.storage == Storage::None)
            typeByValue(c, column, FieldType::String);
        c.text.append(utf8, size);
        c.offsets.push_back(uint32_t(c.text.size()));
        ++c.count;
    }
    void endRow() { ++m_rows; }
    void endRows(int count) { m_rows += count; }   // after filling column by column
    // Packs integers to their narrowest width and trims spare capacity; a
    // column that saw only nulls becomes a String.
    void finish();
    // Empties the set for the next filling, keeping its columns' storage:
    // a reopening then fills without allocating (and a large list without
    // faulting its pages in again).
    void recycle();
    size_t storageBytes() const;   // the columns' blocks, spare room included

    // --- reading
    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    QString name(int column) const { return m_columns[column].name; }
    FieldType type(int column) const { return m_columns[column].type; }
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    // A text cell's characters where they are kept (UTF-8, or UTF-16 once
    // edited), no copy made: valid until the rows change. Empty for a null
    // and for a column that is not text.
    QAnyStringView text(int row, int column) const;
    double asFloat(int row, int column) const;   // dates: db::dateNumber
    // Client-side edit, converted to the column's type; a null QVariant stores NULL.
    void setValue(int row, int column, const QVariant &value);

    // --- arranging fetched rows (before any edit)
    // Puts the rows in ascending order of the key columns, equal rows keeping
    // their order: numbers and times by value, texts by their characters'
    // codes (the order of SQLite's BINARY and of PostgreSQL's C.UTF-8
    // collation, the sessions' own), nulls first.
    void orderRows(const std::vector<int> &keys);
    // Adds an Integer column holding, for each row, the number of rows with
    // its value in column `of` (nulls together): COUNT(*) OVER (PARTITION BY
    // of). Returns the new column's index.
    int addCountColumn(const QString &name, int of);

    // Date-times are kept as naive local seconds: day number * 86400 + seconds of the day.
    static qint64 dateTimeSeconds(const QDate &date, const QTime &time);
    static QDateTime dateTimeFromSeconds(qint64 seconds);

private:
    enum class Storage { None, Ints, Reals, Text };
    struct Column {
        QString name;
        FieldType type = FieldType::Unknown;
        Storage storage = Storage::None;
        int count = 0;
        int leadingNulls = 0;                 // nulls seen while Unknown
        bool typedByValues = false;           // the type came from the first value, not the engine
        unsigned width = 8;                   // bytes per integer: 8 while fetching, then packed
        PodBuffer<unsigned char> ints;
        PodBuffer<double> reals;
        PodBuffer<char> text;
        PodBuffer<uint32_t> offsets;          // count + 1 entries
        std::vector<uint64_t> nulls;
        std::unordered_map<int, QString> editedTexts;
    };

    void setType(int column, FieldType type);   // only while the column is Unknown
    void typeByValue(Column &c, int column, FieldType type);
    static void intsToReals(Column &c);
    static void markNull(Column &c, int row, bool null);
    static void pushPlaceholder(Column &c);
    void appendIntSlow(Column &c, int column, qint64 value);
    void appendFloatSlow(Column &c, int column, double value);
    static void pack(Column &c);
    static void putInt(Column &c, int row, qint64 value);
    static qint64 intAt(const Column &c, int row);
    static bool nullAt(const Column &c, int row);
    int compareRows(int column, int a, int b) const;
    std::string_view textAt(const Column &c, int row) const;
    // The stored row shown at `row`: rows are kept as they arrived, an order
    // is an index over them (moving a month's columns cost more than sorting).
    int at(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    static void widen(Column &c, unsigned width);

    std::vector<Column> m_columns;
    std::vector<Column> m_spare;   // a recycled set's columns, taken again by addColumn
    std::vector<int> m_order;   // empty: as stored
    int m_rows = 0;
};

} // namespace orbex::db
