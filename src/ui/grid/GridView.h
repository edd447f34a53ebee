#pragma once

// The grid's table view, with its leading columns frozen: a second view over
// the same model and selection lies over the left of the rows and shows the
// first `count` columns, which therefore stay while the rest scroll sideways
// beneath. Rows, current cell and selection are the main view's; the overlay
// takes no focus, so keyboard navigation is the one grid's. Internal to the
// grid.

#include <QTableView>

namespace orbex::ui {

class GridView : public QTableView {
public:
    explicit GridView(QWidget *parent);

    // The overlay (built by the grid with its own title row and delegate),
    // once the main view has its title row.
    void setFrozenView(QTableView *frozen);
    QTableView *frozenView() const { return m_frozen; }
    // The leading declared columns that stay in view; 0: none.
    void setFrozenCount(int count);
    int frozenCount() const { return m_count; }
    bool isFrozen(int logical) const { return logical >= 0 && logical < m_count; }
    // The width the frozen columns cover (0 when none shows).
    int frozenWidth() const;
    // Follows the main view's sections (widths, hidden ones), row height and geometry.
    void syncFrozen();
    // The view a cell is seen in (the overlay for a frozen column).
    QTableView *viewOf(int logical) const;

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void keepFrozenLeading(int logical, int oldVisual, int newVisual);

    QTableView *m_frozen = nullptr;
    int m_count = 0;
    bool m_moving = false;
};

} // namespace orbex::ui
