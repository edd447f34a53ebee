#pragma once

// What a user does to a data grid, as the grid benchmarks do it.

#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace orbex::bench {

// A press on a column's filter button, as the user opens its drop-down.
inline void pressFilterButton(ui::DataGrid &grid, const QString &field)
{
    const int column = grid.columnIndex(field);
    QHeaderView *header = grid.view()->horizontalHeader();
    const QPoint button(header->sectionViewportPosition(column) + header->sectionSize(column) - 8, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, button, header->viewport()->mapToGlobal(button), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
}

// Closes the drop-down (or any popup) left open.
inline void closePopup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace orbex::bench
