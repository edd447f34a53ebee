#pragma once

// What the grid does with the cells a user selects: the text a copy puts on
// the clipboard and the figures of the status line. Internal to the grid.

#include <QItemSelection>
#include <QString>
#include <vector>

namespace orbex::ui {

class GridModel;

// The selected cells as a spreadsheet pastes them: one line per display row
// from the first selected to the last, one tab-separated cell per column
// among `columns` (the visible ones in the order shown) that has a selected
// cell; each cell's displayed text (a cell not selected in that block is
// empty). Tabs and line breaks inside a text become spaces.
QString selectionText(const GridModel &model, const QItemSelection &selection, const std::vector<int> &columns);
// One display row, every column of `columns` but the tick.
QString rowText(const GridModel &model, int displayRow, const std::vector<int> &columns);

struct SelectionFigures {
    qint64 cells = 0;      // selected cells (the tick column's aside)
    qint64 numbers = 0;    // of them, numbers with a value
    double sum = 0.0;
    int numberColumn = -1; // the one numeric column they lie in, -1 when several
};
SelectionFigures selectionFigures(const GridModel &model, const QItemSelection &selection);
// "3 células · Soma: 45,000" (the sum in the column's format when the
// numbers lie in one column); empty for fewer than two cells.
QString describeFigures(const GridModel &model, const SelectionFigures &figures);

} // namespace orbex::ui
