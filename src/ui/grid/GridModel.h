#pragma once

// The rows a DataGrid shows, as a table model over a db::Query: the declared
// columns (or one per field), the display order (client-side sort and column
// filters over the query's cached rows), each cell's display text, the
// footers and the tick column. Internal to the grid.
//
// Costs, for the 200,000-row lists: a cell is found through two vectors
// (display row -> query row and back); sorting, filtering and footers are
// computed once per change over the query's columnar rows; a tick touches one
// cell and recomputes nothing.

#include "ui/NumberFormat.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridTexts.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <map>
#include <optional>

namespace orbex::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The size of a memo column's drop-down (QSize), invalid for other cells;
    // Qt::EditRole gives a memo's whole text.
    static constexpr int MemoSizeRole = Qt::UserRole + 1;

    // How a column shows its field's values.
    struct Format {
        int field = -1;              // query field, -1 when the query has none of that name
        db::FieldType type = db::FieldType::Unknown;
        bool numberPattern = false;
        NumberFormat number;
        QString dateFormat;
    };


    explicit GridModel(QObject *parent = nullptr);

    void setQuery(db::Query *query);
    db::Query *query() const { return m_query; }
    bool isReady() const { return m_query && m_query->isOpen(); }

    // --- columns
    void setColumns(std::vector<GridColumn> columns);   // empty: one per field, at every opening
    const std::vector<GridColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &field) const;
    void setVisibleFlag(int column, bool visible) { m_columns[size_t(column)].visible = visible; }
    void setDeclaredWidth(int column, int width)
    {
        if (column >= 0 && size_t(column) < m_columns.size())
            m_columns[size_t(column)].width = width;
    }
    int tickColumn() const { return m_tickColumn; }
    bool isAutomatic() const { return m_autoColumns; }
    bool isNumeric(int column) const;

    // --- display order
    void setSort(int column, Qt::SortOrder order);   // column -1: query order
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setFilter(int column, const QStringList &values);   // empty: no filter on that column
    // A typed condition on a column (beside its ticked values: a row passes
    // both); none removes it.
    void setCondition(int column, const std::optional<FilterCondition> &condition);
    std::optional<FilterCondition> condition(int column) const;
    void clearFilter(int column);   // its ticked values and its condition
    void clearFilters();
    bool hasFilter() const { return !m_filters.empty() || !m_conditions.empty(); }
    QStringList filterValues(int column) const;
    bool isFiltered(int column) const { return m_filters.count(column) > 0 || m_conditions.count(column) > 0; }
    std::vector<int> filteredColumns() const;
    ColumnKind columnKind(int column) const;
    // A column's filter in words ("Peso entre 10,000 e 20,000"), with its caption.
    QString describeFilter(int column) const;
    // An operand as the column shows it (its number pattern, the short date).
    QString operandText(int column, const QVariant &operand) const;
    // The distinct display texts of a column over the rows the filters let
    // through (all but the column's own ticked values), in the column's sort
    // order; an empty text (null) first.
    TextList distinctTexts(int column) const;

    const std::vector<int> &displayRows() const { return m_display; }
    int queryRow(int displayRow) const;     // -1 when out of range
    int displayRow(int queryRow) const;     // -1 when the view hides it

    // --- cells
    QString displayText(int queryRow, int column) const;
    bool isTicked(int queryRow) const;
    void setTicked(int queryRow, bool ticked);

    // --- footers, over the rows shown
    double footerValue(int column) const;
    QString footerText(int column) const;

    // --- bulk changes: between begin and the outermost end, edits of the
    // query's rows are only noted; the end repaints and recomputes once.
    void beginBulk() { ++m_bulk; }
    void endBulk();
    bool inBulk() const { return m_bulk > 0; }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // After a reset: new rows (opening, closing, new query or columns) or a
    // new order or filter of the same rows.
    void rowsRebuilt(bool newRows);
    void columnsRebuilt();           // the column set changed (auto columns of a new opening)
    void footersChanged();
    void tickChanged(int queryRow);  // -1: many rows, at the end of a bulk change
    void filterChanged();

private:

    void onOpened();
    void onBeforeClose();
    void onClosed();
    void onValueChanged(int row, int field);
    void resolveColumns();
    bool deriveAutoColumns();
    void autoColumns();
    // Recomputes the pieces of the display order; rebuild() resets the model.
    void computeAll();
    void computeSorted();
    void computePass();
    void computeDisplay();
    void computeFooters();
    void rebuild(bool resort, bool refilter);
    std::vector<double> sortKeys(int column) const;
    // A text column's distinct texts collated, kept until its rows or values change.
    const CollatedTexts &collated(int column) const;
    std::vector<unsigned char> matches(int column) const;
    std::vector<unsigned char> meetsCondition(int column) const;
    std::vector<unsigned char> passingRows(int exceptColumn) const;

    QPointer<db::Query> m_query;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<GridColumn> m_columns;
    bool m_autoColumns = true;
    std::vector<Format> m_formats;
    // The columns that show each query field: an edited value (a tick of a
    // bulk selection, 200,000 times over) finds its columns without a walk.
    std::vector<std::vector<int>> m_columnsOfField;
    int m_tickColumn = -1;
    QLocale m_plainLocale = notation();   // numbers without a pattern: no grouping

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::map<int, QSet<QString>> m_filters;
    std::map<int, FilterCondition> m_conditions;

    std::vector<int> m_sorted;            // every query row, in sort order
    std::vector<unsigned char> m_pass;    // query row -> passes the filters
    std::vector<int> m_display;           // display row -> query row
    std::vector<int> m_displayOf;         // query row -> display row or -1
    std::vector<double> m_footers;        // per column
    mutable std::map<int, CollatedTexts> m_collated;   // per text column, until its rows or values change

    int m_bulk = 0;
    bool m_bulkTicks = false;
    bool m_bulkValues = false;
    bool m_resetting = false;
};

} // namespace orbex::ui
