/*
 * Keeps the leading columns of a table in view by laying a second view over the main one and
 * holding the two in step. Changes in the main view end in syncFrozen, which copies widths, hidden
 * sections, row height, geometry and scroll position to the overlay; row scrolling and dragged
 * widths also travel back. A column is frozen by its logical index, so the code also has to hold
 * those columns at the same visual places.
 */
#include "ui/grid/GridView.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace orbex::ui {

GridView::GridView(QWidget *parent) : QTableView(parent) {}

void GridView::setFrozenView(QTableView *frozen)
{
    m_frozen = frozen;
    frozen->setFocusPolicy(Qt::NoFocus);
    frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen->setFrameShape(QFrame::NoFrame);
    frozen->verticalHeader()->hide();
    frozen->hide();
    // The connections here reach the header the main view has now; one set later would not be
    // followed.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &GridView::keepFrozenLeading);
    // The rows scroll together, whichever is wheeled.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen->verticalScrollBar(), &QScrollBar::setValue);
    // The pair does not loop: a scroll bar signals only when its value really changes.
    connect(frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFrozen(); });
    connect(frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A frozen title dragged wider widens the column in the main view.
        if (isFrozen(logical) && horizontalHeader()->sectionSize(logical) != size)
            horizontalHeader()->resizeSection(logical, size);
    });
}

void GridView::setFrozenCount(int count)
{
    m_count = std::max(0, count);
    // Frozen columns lead, in their declared order.
    {
        // Without the flag, keepFrozenLeading would answer each of these moves by undoing it.
        // Going upwards, a move to place 1 leaves column 0 at place 0.
        const QScopedValueRollback moving(m_moving, true);
        for (int logical = 0; logical < m_count && logical < horizontalHeader()->count(); ++logical)
            horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), logical);
    }
    syncFrozen();
}

int GridView::frozenWidth() const
{
    int width = 0;
    for (int logical = 0; logical < m_count && logical < horizontalHeader()->count(); ++logical)
        if (!horizontalHeader()->isSectionHidden(logical))
            width += horizontalHeader()->sectionSize(logical);
    return width;
}

QTableView *GridView::viewOf(int logical) const
{
    return m_frozen && m_frozen->isVisible() && isFrozen(logical) ? m_frozen : const_cast<GridView *>(this);
}

void GridView::syncFrozen()
{
    if (!m_frozen)
        return;
    QHeaderView *main = horizontalHeader();
    QHeaderView *frozen = m_frozen->horizontalHeader();
    const int width = frozenWidth();
    if (m_count == 0 || width == 0 || !model()) {
        m_frozen->hide();
        return;
    }
    for (int logical = 0; logical < frozen->count(); ++logical) {
        const bool shown = isFrozen(logical) && !main->isSectionHidden(logical);
        frozen->setSectionHidden(logical, !shown);
        // The overlay's resize signal comes back to the main view, finds the widths equal there
        // and stops.
        if (shown && frozen->sectionSize(logical) != main->sectionSize(logical))
            frozen->resizeSection(logical, main->sectionSize(logical));
    }
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen->setFixedHeight(main->height());
    // Title row plus rows, inside the frame, so the horizontal scroll bar below stays uncovered.
    m_frozen->setGeometry(frameWidth(), frameWidth(), width, viewport()->height() + main->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->show();
    m_frozen->raise();
}

// A frozen column keeps its place, and no other column goes among them.
void GridView::keepFrozenLeading(int logical, int oldVisual, int newVisual)
{
    if (m_moving || m_count == 0)
        return;
    // With 2 frozen columns, dragging column 4 from place 4 to place 1 is answered by moving place
    // 1 back to 4; the flag keeps that second move from being handled as a new drag.
    if ((logical < m_count && newVisual != logical) || (logical >= m_count && newVisual < m_count)) {
        const QScopedValueRollback moving(m_moving, true);
        horizontalHeader()->moveSection(newVisual, oldVisual);
    }
}

// A column under the frozen ones scrolls out from beneath them; a frozen
// column never scrolls sideways.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int before = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || m_count == 0)
        return;
    if (isFrozen(index.column())) {
        horizontalScrollBar()->setValue(before);
        return;
    }
    // Measured after the base class has scrolled. With the column at 40 and 150 pixels covered,
    // the bar goes back by 110 and the column starts at 150, just clear of the overlay.
    const int left = columnViewportPosition(index.column());
    const int covered = frozenWidth();
    if (left < covered)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - left));
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    syncFrozen();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    syncFrozen();
}

} // namespace orbex::ui
