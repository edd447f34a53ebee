#pragma once

// The grid's two small windows: the drop-down list of a column filter and
// the column chooser. Internal to the grid.

#include <QDialog>
#include <QFrame>

class QListView;
class QListWidget;
class QPlainTextEdit;

namespace orbex::ui {

class FilterListModel;
struct GridColumn;

// "(Todos)" and the column's distinct texts, checkable. Each change applies
// at once: ticking texts filters on them, ticking "(Todos)" or unticking the
// last text removes the filter.
class GridFilterPopup : public QFrame {
    Q_OBJECT
public:
    explicit GridFilterPopup(QWidget *parent);
    static QString allText();     // "(Todos)"
    static QString emptyText();   // "(Vazios)": an empty cell

    void open(int column, const QStringList &texts, const QStringList &selected, const QPoint &globalPos);
    int column() const { return m_column; }
    QListView *list() const { return m_list; }
    // Toggles one entry of the list (0 is "(Todos)").
    void toggle(int row);

signals:
    void filterChosen(int column, const QStringList &values);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListView *m_list;
    FilterListModel *m_model;
    int m_column = -1;
};

// A memo's whole text, read-only, in a drop-down under its cell.
class GridMemoPopup : public QFrame {
    Q_OBJECT
public:
    explicit GridMemoPopup(QWidget *parent);
    void open(const QString &text, const QSize &size, const QPoint &globalPos);
    QPlainTextEdit *editor() const { return m_editor; }

private:
    QPlainTextEdit *m_editor;
};

// Lists the columns the chooser offers, ticked when visible; a change shows
// or hides the column at once.
class GridColumnChooser : public QDialog {
    Q_OBJECT
public:
    explicit GridColumnChooser(QWidget *parent);
    void refresh(const std::vector<GridColumn> &columns);
    QListWidget *list() const { return m_list; }

signals:
    void visibilityChosen(int column, bool visible);

private:
    QListWidget *m_list;
    bool m_filling = false;
};

} // namespace orbex::ui
