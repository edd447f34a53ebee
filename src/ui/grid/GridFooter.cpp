#include "ui/grid/GridFooter.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/GridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <qdrawutil.h>
#include <vector>

namespace orbex::ui {

GridFooter::GridFooter(GridModel *model, GridView *view, QWidget *parent)
    : QWidget(parent), m_model(model), m_view(view)
{
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::updateVisibility()
{
    bool any = false;
    for (const GridColumn &c : m_model->columns())
        any = any || c.footer != Summary::None;
    setVisible(any);
}

// A footer's text is never cut: a cell too narrow for it widens over the
// footer row's free space beside it (the neighbours without a footer), first
// on the side its text leans from, up to the next footer or the view's edge.
void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_view->horizontalHeader();
    // Cells line up with the view's columns, wherever its viewport sits.
    const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    const int viewportRight = offset + m_view->viewport()->width();
    const auto &columns = m_model->columns();

    struct Cell {
        int logical, left, right;
        QString text;
        bool rightAligned;
        bool frozen;
    };
    std::vector<Cell> cells;   // in display order
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= int(columns.size()) || header->isSectionHidden(logical)
            || columns[size_t(logical)].footer == Summary::None)
            continue;
        // A frozen column stays at its unscrolled place; the others pass under it.
        const bool frozen = m_view->isFrozen(logical);
        const int left = offset + (frozen ? header->sectionPosition(logical) : header->sectionViewportPosition(logical));
        cells.push_back({logical, left + 1, left + header->sectionSize(logical) - 2, m_model->footerText(logical),
                         m_model->isNumeric(logical) || columns[size_t(logical)].footer == Summary::Count, frozen});
    }
    const QFontMetrics metrics = fontMetrics();
    const int scrolledLeft = offset + m_view->frozenWidth();   // where the scrolling columns show
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell &cell = cells[i];
        const int needed = metrics.horizontalAdvance(cell.text) + 8;   // the panel's margins
        const int leftEdge = cell.frozen ? offset : scrolledLeft;
        const int freeLeft = qMax(leftEdge, i > 0 ? cells[i - 1].right + 2 : leftEdge);
        const int freeRight = qMin(viewportRight - 1, i + 1 < cells.size() ? cells[i + 1].left - 2 : viewportRight - 1);
        int missing = needed - (cell.right - cell.left + 1);
        if (missing <= 0)
            continue;
        auto widenLeft = [&] {
            const int take = qMin(missing, qMax(0, cell.left - freeLeft));
            cell.left -= take;
            missing -= take;
        };
        auto widenRight = [&] {
            const int take = qMin(missing, qMax(0, freeRight - cell.right));
            cell.right += take;
            missing -= take;
        };
        if (cell.rightAligned) {
            widenLeft();
            widenRight();
        } else {
            widenRight();
            widenLeft();
        }
    }

    for (const Cell &c : cells) {
        const int clipLeft = c.frozen ? offset : scrolledLeft;
        const QRect cell(c.left, 2, c.right - c.left + 1, height() - 4);
        if (cell.right() < clipLeft || cell.left() > viewportRight)
            continue;
        painter.setClipRect(QRect(clipLeft, 0, viewportRight - clipLeft, height()));
        qDrawShadePanel(&painter, cell, palette(), true, 1);
        painter.setPen(palette().buttonText().color());
        const Qt::Alignment align = Qt::AlignVCenter | (c.rightAligned ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(align), c.text);
    }
}

} // namespace orbex::ui
