#pragma once

// The one grid of the module: a table view over a db::Query. Every list of
// every window is a DataGrid; none re-implements what it does.
//
// - Columns are declared (caption, field, width, display format, visibility,
//   whether the column chooser offers them, footer summary). A grid with no
//   declared columns shows every field of the query, captioned by its name
//   and sized to its contents, derived again at every opening (the search
//   dialogs).
// - Cells are read-only. Numbers show with the column's display format
//   (ui/NumberFormat.h) or the field's, right-aligned; dates with
//   ui::shortDateFormat(), date-times with it and " hh:mm:ss".
// - A tick column (GridColumn::tick) shows a check box: checked "1",
//   unchecked "0". A click on the box or Space on the focused cell toggles
//   it; each change is posted at once to the query's cached row
//   (Query::setValue) and never written to the database. It is the only
//   editable cell; it has no column filter.
// - A title click sorts on the client (ascending, then descending; numbers
//   by value, dates by time, texts by the workstation's collation; rows that
//   compare equal keep the query's order), unless the owner sorts on the
//   server (setClientSort(false)): then titleClicked is all that happens.
// - Client-side column filters hide rows without a new search: the drop-down
//   button in a column's title lists "(Todos)" and the column's distinct
//   texts; a bar under the grid says which filters are on and clears them.
//   The drop-down closes when its rows go (closing, opening, another query).
//   hasFilter() tells a window whether one is set, and displayRows() gives
//   "the rows the view shows, in display order" (after filters and sort).
// - Footer summaries (count of rows, sum of a field) follow the rows shown,
//   not the ticks, in a footer row under their columns, formatted with the
//   column's footer format.
// - The title's context menu opens the column chooser (the columns offered
//   in it, checkable to show or hide) and clears filters and sort. Titles
//   can be dragged to reorder the columns.
// - The current row of the view and the query's cursor follow each other. A
//   cursor moved by code to a row the view hides leaves the view where it is;
//   a new opening, sort or filter that hides the current row moves both to
//   the first row shown.
// - A memo column (GridColumn::memoPopup) opens its whole text in a
//   read-only drop-down.
// - The view carries the property "enterMovesFocus": Enter in it moves the
//   focus on, as in any other control of the window.
// - No grouping by column: a window's "expand all groups" has nothing to do.
// - A window may colour the cells of its rows (setCellColors): text and
//   background by query row and by whether the row is selected; a colour
//   left invalid keeps the style's own.
//
// - Frozen leading columns (setFrozenColumns): the first declared columns
//   stay in view while the others scroll sideways; their footers stay under
//   them. They lead in their declared order; no column is dragged among them.
// - Typed filters: a column's drop-down has a search box that narrows its
//   value list and a condition by the column's kind (setColumnCondition);
//   the bar says each filter in words ("Peso entre 10,000 e 20,000") and
//   clears one or all.
// - Fitted and remembered columns: at the first rows shown, each column
//   widens to its title and the visible rows' content (up to a limit, never
//   narrower than declared); order, widths and visibility the user changes
//   are remembered per user and window (QSettings) and come back at the next
//   opening; "Restaurar colunas" in the title's menu returns to the declared
//   layout. Filters, sort and ticks are never remembered.
// - Cells select as in a spreadsheet (a click, Shift, Ctrl; the current row
//   shows highlighted whole). Ctrl+C (and "Copiar" in the menu) copies the
//   selected cells, or the current row, as tab-separated displayed texts;
//   two or more selected cells show their count, and the sum of their
//   numbers, in the grid's status line.
//
// Edits never move rows: a changed value shows at once and moves its sum,
// but sort and filters are applied again only by the next sort, filter or
// opening. Bulk changes of many rows (select all on 200,000 rows) go inside
// an UpdateLock: inside it edits and cursor moves are only noted, and the
// outermost lock's end repaints, recomputes the footers and places the view
// on the query's cursor once.

#include "db/Query.h"

#include <QColor>
#include <QVariant>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QTableView;

namespace orbex::ui {

class GridModel;

enum class Summary { None, Count, Sum };

// What a column holds, for the conditions its filter offers: texts contain,
// start with or equal a text; numbers and dates equal, are at least, at most
// or between values; any column is blank or not.
enum class ColumnKind { Text, Number, Date };
enum class FilterKind { Contains, StartsWith, Equals, AtLeast, AtMost, Between, Blank, NotBlank };

// A typed condition on a column. The operands are a QString (texts), a
// double (numbers) or a QDate (dates: a date-time column compares whole
// days); `second` is Between's upper end. Conditions run on the rows the
// grid holds, never in a statement.
struct FilterCondition {
    FilterKind kind = FilterKind::Contains;
    QVariant first;
    QVariant second;
};

// The colours of a data cell; an invalid colour keeps the style's own.
struct CellColors {
    QColor text;
    QColor background;
};

struct GridColumn {
    QString caption;
    QString field;                  // query field, case-insensitive
    int width = 80;                 // pixels; 0 = sized to its contents at opening
    // Number pattern (",0.000") for numbers; for dates Qt's notation
    // ("dd/MM/yyyy"). Empty: a number takes the field's own format, a date
    // the module's short date format.
    QString displayFormat;
    bool visible = true;
    bool inColumnChooser = true;
    bool tick = false;              // check box "1"/"0", the only editable kind of column
    bool filterable = true;         // offers a column filter (never for a tick column)
    Summary footer = Summary::None;
    QString footerFormat;           // number pattern of the footer value (",0", ",0.000")
    // A long text (an observation): the cell shows it on one line with a
    // drop-down button that opens the whole text, read-only, in a box of
    // this size (also Alt+Down or F4 on the cell). Empty: a plain cell.
    QSize memoPopup;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Stays in view while the others scroll sideways: the leading run of
    // such columns is frozen (DataGrid::setFrozenColumns).
    bool keepInView = false;

    // Declaring a column in one expression (designated initializers that
    // leave members out draw -Wmissing-field-initializers from GCC 12):
    //   GridColumn::of("Peso", "PESO").format(",0.000").summary(Summary::Sum, ",0.000")
    static GridColumn of(const QString &caption, const QString &field)
    {
        GridColumn c;
        c.caption = caption;
        c.field = field;
        return c;
    }
    static GridColumn tickColumn(const QString &field, int width = 22)
    {
        GridColumn c = of({}, field);
        c.width = width;
        c.tick = true;
        c.filterable = false;
        c.inColumnChooser = false;
        return c;
    }
    GridColumn &withWidth(int pixels) { width = pixels; return *this; }
    GridColumn &format(const QString &pattern) { displayFormat = pattern; return *this; }
    GridColumn &hidden() { visible = false; return *this; }
    GridColumn &notInChooser() { inColumnChooser = false; return *this; }
    GridColumn &withoutFilter() { filterable = false; return *this; }
    GridColumn &summary(Summary kind, const QString &pattern) { footer = kind; footerFormat = pattern; return *this; }
    GridColumn &memo(QSize popup) { memoPopup = popup; return *this; }
    GridColumn &centredTitle() { titleAlignment = Qt::AlignCenter; return *this; }
    GridColumn &frozen() { keepInView = true; return *this; }
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The query is not owned. The grid follows its opening, closing, cursor
    // and client-side edits; closing or opening it again resets the rows.
    void setQuery(db::Query *query);
    db::Query *query() const;

    // --- columns
    // Replaces the columns (and drops filters and sort); an empty list
    // returns to one column per query field.
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const;
    // `visible` and `width` follow the user's choices (an automatic column
    // carries the width it was given).
    const GridColumn &column(int index) const;
    int columnIndex(const QString &field) const;      // -1 when absent (case-insensitive)
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // The visible columns in the order the user sees them (drag reordering included).
    std::vector<int> visibleColumns() const;
    // Columns fit the grid's width: the visible ones share it in proportion
    // to their declared widths, and there is no horizontal scrolling.
    void setColumnsFitWidth(bool fit);
    // The leading `count` declared columns stay in view while the others
    // scroll sideways; 0: none. Until called, the leading columns declared
    // frozen() are.
    void setFrozenColumns(int count);
    int frozenColumns() const;
    // Where the column layout is remembered: by default the window's and the
    // grid's names (no name: not remembered); an empty key remembers nothing.
    // A grid with automatic columns never remembers.
    void setLayoutKey(const QString &key);
    QString layoutKey() const;
    // Back to the declared order, widths (fitted to the content) and
    // visibility, forgetting the remembered layout ("Restaurar colunas").
    void restoreColumns();

    // --- sort
    void setClientSort(bool enabled);
    bool clientSort() const;
    void setSort(const QString &field, Qt::SortOrder order);
    void clearSort();

    // --- client-side filters: a column shows only rows whose display text is
    // one of `values` (an empty text stands for an empty cell); an empty list
    // removes that column's filter.
    void setColumnFilter(const QString &field, const QStringList &values);
    QStringList columnFilter(const QString &field) const;
    // A typed condition on a column, beside its ticked values; none removes it.
    void setColumnCondition(const QString &field, const std::optional<FilterCondition> &condition);
    std::optional<FilterCondition> columnCondition(const QString &field) const;
    void clearColumnFilter(const QString &field);   // its ticked values and its condition
    void clearFilters();
    bool hasFilter() const;
    // The filters in words, as the filter bar shows them ("Filtro: ...").
    QString filterText() const;

    // --- rows
    // Query rows the view shows, in display order.
    const std::vector<int> &displayRows() const;
    int currentRow() const;                        // query row, -1 when none
    void setCurrentRow(int row);                   // query row: moves the query's cursor, the view follows
    // The text a cell shows (query row, declared column).
    QString displayText(int row, int column) const;
    // The footer of a column: its value (row count, or sum over the rows
    // shown) and its text in the footer format.
    double footerValue(const QString &field) const;
    QString footerText(const QString &field) const;

    // The tick of a query row (the tick column's value is 1).
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);

    // --- colours: the cells of a query row, selected or not (the tick
    // column keeps its look). An empty function restores the style's own.
    using CellColorRule = std::function<CellColors(int row, bool selected)>;
    void setCellColors(CellColorRule rule);
    // What the cells of a query row are painted with.
    CellColors cellColors(int row, bool selected) const;

    // --- selection: the selected cells (or the current row) as tab-separated
    // displayed texts, and the copy of them to the clipboard; the status
    // line's figures ("3 células · Soma: 45,000"), empty under two cells.
    QString selectedText() const;
    void copySelection();
    QString selectionFigures() const;
    QAction *copyAction() const;

    // Shows the column chooser (a small tool window beside the grid).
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
    // Query row, -1 when none; new rows (an opening, another query) announce
    // their current row even when its number is the one announced before.
    void currentRowChanged(int row);
    void titleClicked(int column);                // index into the declared columns
    // A tick changed (by the user or by code); -1 at the end of an
    // UpdateLock in which ticks changed.
    void tickChanged(int row);
    void filterChanged();

private:
    struct Private;
    Private *d;

    void buildView();
    void buildBars();
    void connectParts();
    void beginUpdate();
    void endUpdate();
    void onViewCurrentChanged(const QModelIndex &current);
    void onQueryScrolled();
    void onRowsRebuilt(bool newRows);
    void syncViewToQuery(bool moveCursorWhenHidden);
    void emitCurrent(int row);
    void applyColumnLayout();
    void titleClick(int column);
    void openFilterPopup(int column);
    void showTitleMenu(const QPoint &pos);
    void updateFilterBar();
    void updateScrollBar();
    void fitColumns();
    void fitToContents();
    void restoreLayout();
    void saveLayout();
    void noteLayoutChange();
    void openMemo(const QModelIndex &index);
    void updateSelectionFigures();
    int titleLeft(int column) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace orbex::ui
