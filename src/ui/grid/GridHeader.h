#pragma once

// The grid's title row: a drop-down button at the right of each filterable
// title (highlighted while its filter is on) and the sort arrow beside it.
// A press on the button asks for the column's filter list instead of
// starting a click or a drag. Internal to the grid.

#include <QHeaderView>

namespace orbex::ui {

class GridModel;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(GridModel *model, QWidget *parent);

    // The button's place inside a title of that rectangle (empty when the
    // title is too narrow to carry it).
    static QRect filterButtonRect(const QRect &section);
    QRect filterButtonRect(int logical) const;
    int titleWidth(int logical) const { return sectionSizeFromContents(logical).width(); }

signals:
    void filterButtonClicked(int logical);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool offersFilter(int logical) const;
    GridModel *m_model;
    bool m_buttonPressed = false;
};

} // namespace orbex::ui
