#pragma once

// The grid's footer row: under each visible column with a summary, its
// footer text, following the columns' widths, order and horizontal scroll.
// Internal to the grid.

#include <QWidget>

class QTableView;

namespace orbex::ui {

class GridModel;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(GridModel *model, QTableView *view, QWidget *parent);
    QSize sizeHint() const override;
    // Shown when some column has a summary.
    void updateVisibility();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridModel *m_model;
    QTableView *m_view;
};

} // namespace orbex::ui
