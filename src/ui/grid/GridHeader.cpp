/*
 * Adds a filter button and a sort arrow on top of Qt's own header sections, and keeps presses on
 * that button away from Qt's click and drag handling. Painting and mouse handling share one
 * rectangle calculation, so the button reacts where it is drawn. A flag set on press and cleared
 * on release ties the two mouse handlers together.
 */
#include "ui/grid/GridHeader.h"

#include "ui/grid/GridModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace orbex::ui {

GridHeader::GridHeader(GridModel *model, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_model(model) {}

QRect GridHeader::filterButtonRect(const QRect &section)
{
    constexpr int Size = 14;
    // A title under 28 pixels gets no button. In one spanning x 0 to 99, the button covers 83 to
    // 96.
    if (section.width() < 2 * Size)
        return {};
    return QRect(section.right() - Size - 2, section.top() + (section.height() - Size) / 2, Size, Size);
}

QRect GridHeader::filterButtonRect(int logical) const
{
    // The empty rectangle contains no point, so mouse handling needs no separate test for a press
    // outside the sections or on a column without a filter.
    if (logical < 0 || !offersFilter(logical))
        return {};
    return filterButtonRect(QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()));
}

bool GridHeader::offersFilter(int logical) const
{
    const auto &columns = m_model->columns();
    return logical >= 0 && size_t(logical) < columns.size() && columns[size_t(logical)].filterable;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base class may leave the painter's pen, font or clip changed; restoring keeps that out
    // of the drawing below.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    QStyleOption option;
    option.initFrom(this);
    const QRect button = offersFilter(logicalIndex) ? filterButtonRect(rect) : QRect();
    if (!button.isEmpty()) {
        const bool filtered = m_model->isFiltered(logicalIndex);
        painter->save();
        painter->fillRect(button, filtered ? palette().highlight() : palette().button());
        painter->setPen(palette().mid().color());
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        option.rect = button.adjusted(3, 3, -3, -3);
        if (filtered)
            option.palette.setColor(QPalette::ButtonText, palette().highlightedText().color());
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, painter, this);
        painter->restore();
    }
    if (m_model->sortColumn() == logicalIndex) {
        // The arrow sits left of the button, or at the title's edge without one. With the button
        // at x 83, it covers 72 to 80.
        const int right = button.isEmpty() ? rect.right() - 2 : button.left() - 2;
        option.rect = QRect(right - 9, rect.top() + (rect.height() - 9) / 2, 9, 9);
        style()->drawPrimitive(m_model->sortOrder() == Qt::AscendingOrder ? QStyle::PE_IndicatorArrowUp
                                                                          : QStyle::PE_IndicatorArrowDown,
                               &option, painter, this);
    }
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const int logical = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && filterButtonRect(logical).contains(event->position().toPoint())) {
        // Set before the signal, so the flag already stands if a handler lets the release arrive
        // before it returns.
        m_buttonPressed = true;
        event->accept();
        emit filterButtonClicked(logical);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class never saw this press, so its release is swallowed too, wherever the pointer
    // is by then.
    if (m_buttonPressed) {
        m_buttonPressed = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace orbex::ui
