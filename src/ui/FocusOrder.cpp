#include "ui/FocusOrder.h"

#include <QGridLayout>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace orbex::ui {

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->isWindow();
}

// The controls of a widget that take Tab, in the window's present order.
void controlsOf(QWidget *widget, QList<QWidget *> &out)
{
    if (takesTab(widget)) {
        out << widget;
        return;
    }
    QList<QWidget *> inside;
    for (QWidget *child : widget->findChildren<QWidget *>())
        if (takesTab(child) && !child->isWindow())
            inside << child;
    if (inside.isEmpty())
        return;
    // The focus chain's order among them.
    QWidget *start = inside.first();
    QList<QWidget *> ordered;
    QWidget *w = start;
    do {
        if (inside.contains(w) && !ordered.contains(w))
            ordered << w;
        w = w->nextInFocusChain();
    } while (w && w != start && ordered.size() < inside.size());
    for (QWidget *child : inside)   // any the chain did not reach
        if (!ordered.contains(child))
            ordered << child;
    out << ordered;
}

void controlsOf(QLayoutItem *item, QList<QWidget *> &out);

void controlsOf(QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i)
        controlsOf(layout->itemAt(i), out);
}

void controlsOf(QLayoutItem *item, QList<QWidget *> &out)
{
    if (QWidget *widget = item->widget())
        controlsOf(widget, out);
    else if (QLayout *layout = item->layout())
        controlsOf(layout, out);
}

// The grid's controls: block by block (the rows between the rows that span
// more than one caption + field pair), in each block the pairs' columns left
// to right, each top to bottom.
QList<QWidget *> columnOrder(QGridLayout *grid)
{
    struct Cell { int row, column, pair; QLayoutItem *item; bool wide; };
    std::vector<Cell> cells;
    std::vector<int> wideRows;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        const bool wide = column / 2 != (column + columnSpan - 1) / 2;
        cells.push_back({row, column, wide ? 0 : column / 2, grid->itemAt(i), wide});
        if (wide)
            wideRows.push_back(row);
    }
    std::sort(wideRows.begin(), wideRows.end());
    wideRows.erase(std::unique(wideRows.begin(), wideRows.end()), wideRows.end());
    // Rows before the first wide row are block 0, the wide row 1, the rows after it 2...
    const auto block = [&](int row) {
        const auto before = std::lower_bound(wideRows.begin(), wideRows.end(), row) - wideRows.begin();
        return int(before) * 2 + (std::binary_search(wideRows.begin(), wideRows.end(), row) ? 1 : 0);
    };
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell &a, const Cell &b) {
        const int blockA = block(a.row), blockB = block(b.row);
        if (blockA != blockB)
            return blockA < blockB;
        if (a.pair != b.pair)
            return a.pair < b.pair;
        if (a.row != b.row)
            return a.row < b.row;
        return a.column < b.column;
    });
    QList<QWidget *> ordered;
    for (const Cell &c : cells)
        controlsOf(c.item, ordered);
    return ordered;
}

// Caption + field pairs side by side: an even number of columns, at least
// four, each caption column fixed (stretch 0) and each field column taking
// the room (stretch above 0), as the filter panels are laid out.
bool pairedColumns(const QGridLayout *grid)
{
    const int columns = grid->columnCount();
    if (columns < 4 || columns % 2 != 0)
        return false;
    for (int c = 0; c < columns; c += 2)
        if (grid->columnStretch(c) != 0 || grid->columnStretch(c + 1) <= 0)
            return false;
    return true;
}

} // namespace

void followLayoutOrder(QWidget *form)
{
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    QList<QGridLayout *> grids = form->findChildren<QGridLayout *>();
    if (auto *own = qobject_cast<QGridLayout *>(form->layout()))
        grids.prepend(own);
    for (QGridLayout *grid : std::as_const(grids)) {
        if (!pairedColumns(grid))
            continue;
        const QList<QWidget *> ordered = columnOrder(grid);
        for (qsizetype i = 1; i < ordered.size(); ++i)
            QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    }
}

} // namespace orbex::ui
