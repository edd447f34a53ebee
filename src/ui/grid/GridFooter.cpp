#include "ui/grid/GridFooter.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/GridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <qdrawutil.h>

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

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_view->horizontalHeader();
    // Cells line up with the view's columns, wherever its viewport sits.
    const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    const int viewportRight = offset + m_view->viewport()->width();
    const auto &columns = m_model->columns();
    for (int logical = 0; logical < int(columns.size()) && logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical) || columns[size_t(logical)].footer == Summary::None)
            continue;
        // A frozen column stays at its unscrolled place; the others pass under it.
        const bool frozen = m_view->isFrozen(logical);
        const int left = offset + (frozen ? header->sectionPosition(logical) : header->sectionViewportPosition(logical));
        const int clipLeft = offset + (frozen ? 0 : m_view->frozenWidth());
        QRect cell(left + 1, 2, header->sectionSize(logical) - 2, height() - 4);
        if (cell.right() < clipLeft || cell.left() > viewportRight)
            continue;
        painter.setClipRect(QRect(clipLeft, 0, viewportRight - clipLeft, height()));
        qDrawShadePanel(&painter, cell, palette(), true, 1);
        const Qt::Alignment align = Qt::AlignVCenter | (m_model->isNumeric(logical) || columns[size_t(logical)].footer == Summary::Count
                                                            ? Qt::AlignRight : Qt::AlignLeft);
        painter.setPen(palette().buttonText().color());
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(align), m_model->footerText(logical));
    }
}

} // namespace orbex::ui
