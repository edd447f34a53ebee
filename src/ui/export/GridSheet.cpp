#include "ui/export/GridSheet.h"

#include "db/Query.h"
#include "ui/grid/DataGrid.h"

#include <QTableView>
#include <algorithm>

namespace orbex::ui {

namespace {

// A number pattern (",0.000") rather than a date format ("dd/mm/yyyy").
bool isNumberPattern(const QString &format)
{
    return std::none_of(format.cbegin(), format.cend(), [](QChar c) { return c.isLetter(); });
}

// The format numbers of the column show with: numeric fields take the
// pattern, and so do untyped ones (expressions) when it is a number pattern.
QString numberFormatOf(db::FieldType type, const QString &format)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return format;
    case db::FieldType::Unknown:
        return isNumberPattern(format) ? format : QString();
    default:
        return {};
    }
}

// A date-and-time field the grid shows as a date only ("dd/mm/yyyy": a
// production date kept as a timestamp) is a date in the sheet too.
db::FieldType sheetTypeOf(db::FieldType type, const QString &format)
{
    const bool dateOnly = format.contains(QLatin1Char('d')) && format.contains(QLatin1Char('y'), Qt::CaseInsensitive)
        && !format.contains(QLatin1Char('h'), Qt::CaseInsensitive);
    return type == db::FieldType::DateTime && dateOnly ? db::FieldType::Date : type;
}

} // namespace

GridSheet::GridSheet(const DataGrid &grid)
    : m_query(grid.query())
{
    const bool open = m_query && m_query->isOpen();
    for (int index : grid.visibleColumns()) {
        const GridColumn &declared = grid.column(index);
        const int field = open ? m_query->fieldIndex(declared.field) : -1;
        SheetColumn column;
        column.caption = declared.caption;
        // An automatic column (width 0) exports as wide as the view shows it.
        const int shown = declared.width > 0 ? declared.width : grid.view()->columnWidth(index);
        if (shown > 0)
            column.widthPixels = shown;
        if (field >= 0) {
            const db::Field &f = m_query->field(field);
            // The column's display format, else the field's own.
            const QString format = declared.displayFormat.isEmpty() ? f.displayFormat : declared.displayFormat;
            column.type = sheetTypeOf(f.type, format);
            column.numberFormat = numberFormatOf(f.type, format);
        }
        m_columns << column;
        m_fields << field;
    }
    if (open)
        m_rows = grid.displayRows();
}

QVariant GridSheet::value(int row, int column) const
{
    const int field = m_fields[column];
    if (field < 0)
        return {};
    return m_query->value(m_rows[size_t(row)], field);
}

} // namespace orbex::ui
