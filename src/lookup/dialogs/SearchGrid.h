#pragma once

// What the search dialogs do with their grid: hide the ROWID column, name the
// field of a clicked title, read the chosen row, and the title-click sort of
// the oldest dialog (OrdenaGridPorColuna).

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace orbex::db { class Query; }
namespace orbex::ui { class DataGrid; }

namespace orbex::lookup {

// Hides every column whose field is ROWID (in any case). Run after every
// opening of the grid's query.
void hideRowIdColumns(ui::DataGrid &grid);

// The query field shown by a grid column (index as titleClicked gives it).
QString columnField(const ui::DataGrid &grid, int column);

// Column `resultField` (from 1) of the query's current row; null when the
// query is closed or empty.
QVariant chosenValue(const db::Query &query, int resultField);
// Every column of the current row; empty when the query is closed or empty.
QVariantList chosenRow(const db::Query &query);

// Sorts the grid's query on the server by the clicked column: ascending, and
// descending when it is already sorted ascending on it, keeping the filter
// and the parameters' values. When the sorted statement fails, shows "Erro no
// filtro!", puts the previous statement back, reopens it and ends silently
// (ui::SilentAbort). A grid without a query is left alone.
void OrdenaGridPorColuna(ui::DataGrid &grid, int column);

} // namespace orbex::lookup
