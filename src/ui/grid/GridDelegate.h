#pragma once

// Paints the tick column's check box in the middle of its cell and toggles
// it on a click on the box or Space on the cell; puts a drop-down button in
// memo cells and asks for the memo on a click on it; other
// cells are painted as usual, in the colours the grid's owner gives them.
// Internal to the grid.

#include "ui/grid/DataGrid.h"

#include <QStyledItemDelegate>

namespace orbex::ui {

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the check box of a cell of that rectangle is drawn.
    static QRect checkRect(const QStyleOptionViewItem &option);
    static QRect memoButtonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The colours of the data cells (DataGrid::setCellColors).
    void setCellColors(DataGrid::CellColorRule rule) { m_colors = std::move(rule); }
    CellColors cellColors(int row, bool selected) const { return m_colors ? m_colors(row, selected) : CellColors{}; }

signals:
    void memoRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    DataGrid::CellColorRule m_colors;
};

} // namespace orbex::ui
