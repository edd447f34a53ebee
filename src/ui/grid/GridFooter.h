#pragma once

// The grid's footer row: under each visible column with a summary, its
// footer text, following the columns' widths, order and horizontal scroll
// (a frozen column's footer stays under it).
// Internal to the grid.

#include <QWidget>

class QTableView;

namespace orbex::ui {

class GridModel;
class GridView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(GridModel *model, GridView *view, QWidget *parent);
    QSize sizeHint() const override;
    // Shown when some column has a summary.
    void updateVisibility();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridModel *m_model;
    GridView *m_view;
};

} // namespace orbex::ui
