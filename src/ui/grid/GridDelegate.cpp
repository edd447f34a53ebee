/*
 * Draws the grid's cells and turns clicks and keys on them into ticks or memo requests. A cell is
 * handled as memo, tick or ordinary, decided afresh from the index on each call; painting and
 * event handling both try memo first and leave ordinary cells to the Qt base class. The two static
 * rectangle functions serve drawing as well as hit testing, so a change to either moves the
 * picture and its clickable area together.
 */
#include "ui/grid/GridDelegate.h"

#include "ui/Guard.h"
#include "ui/grid/GridModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orbex::ui {

namespace {
bool isTick(const QModelIndex &index) { return index.flags().testFlag(Qt::ItemIsUserCheckable); }
bool isMemo(const QModelIndex &index) { return index.data(GridModel::MemoSizeRole).isValid(); }

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

QRect GridDelegate::checkRect(const QStyleOptionViewItem &option)
{
    QStyle *style = styleOf(option);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

QRect GridDelegate::memoButtonRect(const QRect &cell)
{
    // The square leaves one pixel free at the cell's right edge. In a cell 20 high with right edge
    // 99, size is 16 and the button covers x 83 to 98, starting 2 below the top.
    const int size = std::min(cell.height() - 2, 16);
    return QRect(cell.right() - size, cell.top() + (cell.height() - size) / 2, size, size);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &given, const QModelIndex &index) const
{
    QStyleOptionViewItem option = given;
    // Cells select one by one, but the current row shows whole, as a list's row.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        if (view->selectionModel() && view->selectionModel()->currentIndex().row() == index.row())
            option.state |= QStyle::State_Selected;
    if (m_colors && !isTick(index)) {
        // The owner's colours, for the text and the fill of the cell,
        // whether the style draws it selected or not.
        const auto *model = qobject_cast<const GridModel *>(index.model());
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The rule gets the number from queryRow, not the view's row, and -1 when the index
        // belongs to some other model class, so it must accept -1.
        const CellColors colors = cellColors(model ? model->queryRow(index.row()) : -1, selected);
        if (colors.text.isValid()) {
            option.palette.setColor(QPalette::Text, colors.text);
            option.palette.setColor(QPalette::HighlightedText, colors.text);
        }
        if (colors.background.isValid()) {
            option.palette.setColor(QPalette::Highlight, colors.background);
            option.backgroundBrush = colors.background;
            painter->fillRect(option.rect, colors.background);
        }
    }
    if (isMemo(index)) {
        QStyleOptionViewItem text = option;
        // The text cell ends just before the button, so long text cannot run under it. With the
        // button at x 83, the text ends at 82 and the panel drawn next fills 83 to the cell's
        // edge, carrying the selection across.
        text.rect.setRight(memoButtonRect(option.rect).left() - 1);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(text.rect.right() + 1);
        styleOf(option)->drawPrimitive(QStyle::PE_PanelItemViewItem, &rest, painter, option.widget);
        QStyleOption button;
        button.initFrom(option.widget);
        // Only the arrow shrinks, from 16 by 16 to 10 by 8; clicks still count on the whole
        // square.
        button.rect = memoButtonRect(option.rect).adjusted(3, 4, -3, -4);
        styleOf(option)->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, painter, option.widget);
        return;
    }
    if (!isTick(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    QStyle *style = styleOf(option);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);
    QStyleOptionViewItem box = cell;
    box.rect = checkRect(option);
    // The box takes its state from the model's check value alone, so both flags are cleared before
    // one is set. A partially checked value draws as off.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off);
    box.state |= cell.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

// Returning true tells the view that the event is used up; false lets it go on with its own
// handling. Memo cells answer true only for a left release on the button, so a press there still
// selects the cell.
bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (isMemo(index)) {
        bool open = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            open = mouse->button() == Qt::LeftButton && memoButtonRect(option.rect).contains(mouse->position().toPoint());
        }
        if (open)
            emit memoRequested(index);
        return open;
    }
    if (!isTick(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
            return false;
        // Taking the press and the double click here keeps the view from acting on them as well,
        // while the value stays unchanged until the release.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;   // the box toggles on release, as a check box does
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // Posting the tick runs the window's handlers: inside the guard, as any handler.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new value is the opposite of the one read just before, so a partially checked cell
    // becomes checked. Mouse releases and keys both end here, giving one change each.
    guard(model, [&] { model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole); });
    return true;
}

} // namespace orbex::ui
