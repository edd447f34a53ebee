#pragma once

#include "ui/export/SheetSource.h"

#include <QList>
#include <vector>

namespace orbex::db { class Query; }

namespace orbex::ui {

class DataGrid;

// A grid as the user sees it, for the spreadsheet writers: its visible
// columns in display order, captioned as shown, typed by the query's fields,
// numbers in the columns' display formats; every row the view shows (after
// the column filters, in the view's order), ticked or not. Taken when built:
// the grid is not followed afterwards.
class GridSheet : public SheetSource {
public:
    explicit GridSheet(const DataGrid &grid);

    int columnCount() const override { return int(m_columns.size()); }
    int rowCount() const override { return int(m_rows.size()); }
    SheetColumn column(int column) const override { return m_columns[column]; }
    QVariant value(int row, int column) const override;

private:
    const db::Query *m_query = nullptr;
    QList<SheetColumn> m_columns;
    QList<int> m_fields;        // the query field of each column, -1 when it has none
    std::vector<int> m_rows;    // query rows in display order
};

} // namespace orbex::ui
