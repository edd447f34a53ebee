#pragma once

// What a spreadsheet writer needs of a table: column captions, types and
// number formats, and each cell as a typed value. The grid export feeds the
// writers through it, tests feed them tables of their own.

#include "db/Types.h"

#include <QString>
#include <QVariant>

namespace orbex::ui {

struct SheetColumn {
    QString caption;
    // Integer/Float: numbers; Date/DateTime: dates; String: text; Unknown (an
    // expression the engine did not type): by each value's own type.
    db::FieldType type = db::FieldType::String;
    QString numberFormat;                         // the grid's notation (",0.000"); empty = general
    int widthPixels = 80;
};

class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual int columnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual SheetColumn column(int column) const = 0;
    // A null QVariant is an empty cell.
    virtual QVariant value(int row, int column) const = 0;
};

} // namespace orbex::ui
