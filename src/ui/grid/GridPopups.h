#pragma once

// The grid's two small windows: the drop-down list of a column filter and
// the column chooser. Internal to the grid.

#include "ui/grid/DataGrid.h"
#include "ui/grid/GridTexts.h"

#include <QDialog>
#include <QFrame>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QListWidget;
class QPlainTextEdit;

namespace orbex::ui {

class FilterListModel;

// A column's filter drop-down:
// - a search box that narrows the value list as one types (Enter filters on
//   every value it leaves);
// - a condition by the column's kind (texts: contains, starts with, equals;
//   numbers and dates: equal, at least, at most, between; any: blank, not
//   blank) with its operands, applied by "Aplicar" or Enter;
// - "(Todos)" and the column's distinct texts, checkable. Each change
//   applies at once: ticking texts filters on them, ticking "(Todos)" or
//   unticking the last text removes the ticked-value filter.
// The list is a view over a model of the texts: 200,000 values cost no
// widget each, and the search box narrows them in the model.
class GridFilterPopup : public QFrame {
    Q_OBJECT
public:
    explicit GridFilterPopup(QWidget *parent);
    static QString allText();     // "(Todos)"
    static QString emptyText();   // "(Vazios)": an empty cell

    void open(int column, ColumnKind kind, TextList texts, const QStringList &selected,
              const std::optional<FilterCondition> &condition, const QPoint &globalPos);
    int column() const { return m_column; }
    QTableView *list() const { return m_list; }
    QLineEdit *searchBox() const { return m_search; }
    // Toggles one entry of the list as it shows now (0 is "(Todos)").
    void toggle(int row);
    // Narrows the list to the texts containing `text` (case aside).
    void search(const QString &text);
    // Applies the condition the fields show; a wrong operand is said in the
    // drop-down, which stays open. False then.
    bool applyCondition();

signals:
    void filterChosen(int column, const QStringList &values);
    void conditionChosen(int column, const std::optional<FilterCondition> &condition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillConditions(ColumnKind kind);
    void showOperands();
    std::optional<QVariant> readOperand(QLineEdit *edit);
    QString operandEditText(const QVariant &operand) const;
    void chooseShown();

    QLineEdit *m_search;
    QComboBox *m_condition;
    QLineEdit *m_first;
    QLineEdit *m_second;
    QLabel *m_error;
    QTableView *m_list;
    FilterListModel *m_model;
    ColumnKind m_kind = ColumnKind::Text;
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
