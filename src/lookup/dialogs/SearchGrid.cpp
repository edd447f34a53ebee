/*
 * Connects a dialog's grid with the query behind it: it hides ROWID columns, turns a title index
 * into a field name, copies values out of the current row and sorts by rewriting the statement.
 * The copies need the query still open, so a dialog takes them before closing it. The sort reruns
 * the statement with its parameter values carried over.
 */
#include "lookup/dialogs/SearchGrid.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "lookup/dialogs/SearchSql.h"
#include "ui/Messages.h"
#include "ui/SilentAbort.h"
#include "ui/WaitCursor.h"
#include "ui/grid/DataGrid.h"

#include <vector>

namespace orbex::lookup {

namespace {

// A query keeps a value by name only while the name survives each text
// change: a rebuilt text that lost a parameter drops its value, and the
// values go back from the copy.
void restoreParams(db::Query &query, const std::vector<db::Param> &saved)
{
    for (const db::Param &param : saved)
        if (db::Param *now = query.findParam(param.name()))
            *now = param;
}

} // namespace

void hideRowIdColumns(ui::DataGrid &grid)
{
    const db::Query *query = grid.query();
    if (!query || !query->isOpen())
        return;
    for (int c = 0; c < query->fieldCount(); ++c)
        if (isRowId(query->field(c).name))
            grid.setColumnVisible(query->field(c).name, false);
}

QString columnField(const ui::DataGrid &grid, int column)
{
    if (column >= 0 && column < grid.columnCount())
        return grid.column(column).field;
    return {};
}

QVariant chosenValue(const db::Query &query, int resultField)
{
    if (!query.isOpen() || query.isEmpty())
        return {};
    // resultField counts from 1 and the query's columns from 0, so 3 reads index 2.
    return query.value(query.currentRow(), resultField - 1);
}

QVariantList chosenRow(const db::Query &query)
{
    QVariantList row;
    if (!query.isOpen() || query.isEmpty())
        return row;
    for (int c = 0; c < query.fieldCount(); ++c)
        row << query.value(query.currentRow(), c);
    return row;
}

void OrdenaGridPorColuna(ui::DataGrid &grid, int column)
{
    db::Query *query = grid.query();
    if (!query)
        return;
    const QString field = columnField(grid, column);
    if (field.isEmpty())
        return;
    ui::WaitCursor wait;
    const QStringList previous = query->sql();
    const std::vector<db::Param> saved = query->params();
    query->setText(sortedByColumn(query->text() + QLatin1Char('\n'), field));
    restoreParams(*query, saved);
    try {
        query->open();
    } catch (const db::DatabaseError &) {
        ui::error(QStringLiteral("Erro no filtro!"));
        // The text goes back before the values, because restoreParams finds a parameter only while
        // the text names it. If this reopening fails too, its own error leaves here instead of
        // SilentAbort.
        query->setSql(previous);
        restoreParams(*query, saved);
        query->open();
        throw ui::SilentAbort();
    }
}

} // namespace orbex::lookup
