#pragma once

// The one grid of the module: a table view over a db::Query. Every list of
// every window is a DataGrid; none re-implements what it does.
//
// - Columns are declared (caption, field, width, display format, visibility,
//   whether the column chooser offers them, footer summary). A grid with no
//   declared columns shows every field of the query, captioned by its name
//   (the search dialogs).
// - A tick column (GridColumn::tick) shows a check box: checked "1",
//   unchecked "0"; each change is posted at once to the query's cached row
//   (Query::setValue) and never written to the database. It is the only
//   editable cell.
// - Client-side column filters hide rows without a new search; hasFilter()
//   tells a window whether the user set one, and displayRows() gives "the rows
//   the view shows, in display order" (after filters and the client-side
//   sort).
// - Footer summaries (count of rows, sum of a field) follow the rows shown,
//   formatted with the column's footer format (ui/NumberFormat.h).
// - The current row of the view and the query's cursor follow each other.
//
// Bulk changes of many rows (select all on 200,000 rows) go inside an
// UpdateLock: the grid then recomputes filters, footers and repaints once.
//
// STATUS: contract. The implementation is in progress; until DataGrid.cpp
// exists nothing links against this header.

#include "db/Query.h"

#include <QWidget>
#include <functional>
#include <vector>

class QTableView;

namespace orbex::ui {

enum class Summary { None, Count, Sum };

struct GridColumn {
    QString caption;
    QString field;                  // query field, case-insensitive
    int width = 80;                 // pixels
    QString displayFormat;          // number pattern (",0.000") or date format; empty = the field's own
    bool visible = true;
    bool inColumnChooser = true;
    bool tick = false;              // check box "1"/"0", the only editable kind of column
    bool filterable = true;         // offers a column filter
    Summary footer = Summary::None;
    QString footerFormat;           // number pattern of the footer value (",0", ",0.000")
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The query is not owned. The grid follows its opening, closing, cursor
    // and client-side edits.
    void setQuery(db::Query *query);
    db::Query *query() const;

    // --- columns
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const;
    const GridColumn &column(int index) const;
    int columnIndex(const QString &field) const;      // -1 when absent (case-insensitive)
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // The visible columns in the order the user sees them (drag reordering included).
    std::vector<int> visibleColumns() const;

    // --- client-side sort (a title click sorts ascending, a second descending),
    // unless the owner sorts on the server: then titleClicked is all that happens.
    void setClientSort(bool enabled);

    // --- client-side filters: a column shows only rows whose display text is
    // one of `values`; an empty list removes that column's filter.
    void setColumnFilter(const QString &field, const QStringList &values);
    void clearFilters();
    bool hasFilter() const;

    // --- rows
    // Query rows the view shows, in display order.
    const std::vector<int> &displayRows() const;
    int currentRow() const;                        // query row, -1 when none
    void setCurrentRow(int row);                   // query row
    // The footer of a column: its value (row count, or sum over the rows
    // shown) and its text in the footer format.
    double footerValue(const QString &field) const;
    QString footerText(const QString &field) const;

    // The tick of a query row (the tick column's value is 1).
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);

    void showColumnChooser();
    QTableView *view() const;

    // Suspends recomputing and repainting until the outermost lock ends
    // (also on error).
    class UpdateLock {
    public:
        explicit UpdateLock(DataGrid &grid);
        ~UpdateLock();
        UpdateLock(const UpdateLock &) = delete;
        UpdateLock &operator=(const UpdateLock &) = delete;
    private:
        DataGrid &m_grid;
    };

signals:
    void rowDoubleClicked(int row);               // query row
    void currentRowChanged(int row);              // query row, -1 when none
    void titleClicked(int column);                // index into the declared columns
    void tickChanged(int row);
    void filterChanged();

private:
    struct Private;
    Private *d;
};

} // namespace orbex::ui
