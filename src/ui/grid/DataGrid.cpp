#include "ui/grid/DataGrid.h"

#include "ui/Guard.h"
#include "ui/TF_Single_Form5.h"
#include "ui/grid/GridDelegate.h"
#include "ui/grid/GridFooter.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridPopups.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbex::ui {

struct DataGrid::Private {
    GridModel *model = nullptr;
    QTableView *view = nullptr;
    GridHeader *header = nullptr;
    GridFooter *footer = nullptr;
    QScrollBar *hscroll = nullptr;
    QWidget *filterBar = nullptr;
    QLabel *filterText = nullptr;
    GridFilterPopup *filterPopup = nullptr;
    GridColumnChooser *chooser = nullptr;
    GridMemoPopup *memoPopup = nullptr;
    bool fitWidth = false;
    bool fitting = false;
    QPointer<db::Query> query;
    QMetaObject::Connection scrollConnection;
    QMetaObject::Connection destroyedConnection;
    bool clientSort = true;
    int locks = 0;
    bool pendingSync = false;
    bool pendingRebuild = false;   // rows were rebuilt inside the lock: a hidden cursor moves at its end
    bool syncing = false;      // the grid itself moves the view or the cursor
    bool resetting = false;    // the model is being reset: the view's current row means nothing
    int lastRow = -1;          // the query row last announced by currentRowChanged (-2: none since new rows)
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), d(new Private)
{
    d->model = new GridModel(this);
    buildView();
    buildBars();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footer);
    layout->addWidget(d->hscroll);
    layout->addWidget(d->filterBar);
    setFocusProxy(d->view);
    connectParts();
}

DataGrid::~DataGrid()
{
    // The parts go first, while the state they report to still exists.
    disconnect(d->scrollConnection);
    disconnect(d->destroyedConnection);
    // The view's viewport still sends events while the view is torn down.
    d->view->viewport()->removeEventFilter(this);
    d->view->removeEventFilter(this);
    delete d->view;
    delete d->model;
    delete d;
}

void DataGrid::buildView()
{
    d->view = new QTableView(this);
    d->view->setObjectName(QStringLiteral("view"));
    d->header = new GridHeader(d->model, d->view);
    d->view->setHorizontalHeader(d->header);
    d->view->setModel(d->model);
    auto *delegate = new GridDelegate(d->view);
    d->view->setItemDelegate(delegate);
    d->view->installEventFilter(this);
    d->view->viewport()->installEventFilter(this);
    d->view->setProperty(TF_Single_Form5::EnterMovesFocus, true);
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->view->setWordWrap(false);
    d->view->setTabKeyNavigation(false);
    d->view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The footer sits between the rows and the horizontal scroll bar, so the
    // view's own bar is replaced by one below the footer.
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *rows = d->view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(d->view->fontMetrics().height() + 6);
    d->header->setSectionsMovable(true);
    d->header->setSectionsClickable(true);
    d->header->setHighlightSections(false);
    d->header->setSortIndicatorShown(false);
    d->header->setStretchLastSection(false);
    d->header->setMinimumSectionSize(20);
    d->header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->header->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Under the rows: the footer, the horizontal scroll bar and the filter bar.
void DataGrid::buildBars()
{
    d->footer = new GridFooter(d->model, d->view, this);
    d->footer->hide();
    d->hscroll = new QScrollBar(Qt::Horizontal, this);
    d->hscroll->setObjectName(QStringLiteral("horizontalScrollBar"));
    d->hscroll->hide();

    d->filterBar = new QWidget(this);
    d->filterBar->setObjectName(QStringLiteral("filterBar"));
    auto *clear = new QToolButton(d->filterBar);
    clear->setObjectName(QStringLiteral("clearFilterButton"));
    clear->setText(QStringLiteral("X"));
    clear->setToolTip(QStringLiteral("Limpar Filtro"));
    clear->setAutoRaise(true);
    d->filterText = new QLabel(d->filterBar);
    d->filterText->setObjectName(QStringLiteral("filterText"));
    d->filterText->setTextFormat(Qt::PlainText);
    auto *barLayout = new QHBoxLayout(d->filterBar);
    barLayout->setContentsMargins(2, 1, 2, 1);
    barLayout->addWidget(clear);
    barLayout->addWidget(d->filterText, 1);
    d->filterBar->hide();
    connect(clear, &QToolButton::clicked, this, guarded(this, &DataGrid::clearFilters));
}

void DataGrid::connectParts()
{
    connect(d->header, &QHeaderView::sectionClicked, this, guarded(this, &DataGrid::titleClick));
    connect(d->header, &GridHeader::filterButtonClicked, this, guarded(this, &DataGrid::openFilterPopup));
    connect(d->header, &QWidget::customContextMenuRequested, this, guarded(this, &DataGrid::showTitleMenu));
    connect(d->header, &QHeaderView::sectionResized, d->footer, qOverload<>(&QWidget::update));
    connect(d->header, &QHeaderView::sectionMoved, d->footer, qOverload<>(&QWidget::update));
    connect(d->view, &QAbstractItemView::doubleClicked, this, guarded(this, [this](const QModelIndex &index) {
        const int row = d->model->queryRow(index.row());
        if (row >= 0)
            emit rowDoubleClicked(row);
    }));
    connect(static_cast<GridDelegate *>(d->view->itemDelegate()), &GridDelegate::memoRequested, this, guarded(this, &DataGrid::openMemo));
    connect(d->header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // column().width follows the user; with fitting columns it is the
        // column's share of the width, which fitting itself leaves alone.
        if (!d->fitting && size > 0)
            d->model->setDeclaredWidth(logical, size);
    });
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(this, &DataGrid::onViewCurrentChanged));

    QScrollBar *inner = d->view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &DataGrid::updateScrollBar);
    connect(inner, &QScrollBar::valueChanged, d->hscroll, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    connect(d->hscroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    connect(d->model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { d->resetting = true; });
    connect(d->model, &GridModel::rowsRebuilt, this, guarded(this, &DataGrid::onRowsRebuilt));
    connect(d->model, &GridModel::columnsRebuilt, this, guarded(this, &DataGrid::applyColumnLayout));
    connect(d->model, &GridModel::footersChanged, d->footer, qOverload<>(&QWidget::update));
    connect(d->model, &GridModel::tickChanged, this, &DataGrid::tickChanged);
    connect(d->model, &GridModel::filterChanged, this, [this] {
        updateFilterBar();
        d->header->viewport()->update();
        emit filterChanged();
    });
}

// --- query

void DataGrid::setQuery(db::Query *query)
{
    disconnect(d->scrollConnection);
    disconnect(d->destroyedConnection);
    d->query = query;
    if (query) {
        d->scrollConnection = connect(query, &db::Query::afterScroll, this, guarded(this, &DataGrid::onQueryScrolled));
        // A query that dies before its grid (a window's member, destroyed
        // after the window's own destructor has run) leaves an empty grid
        // without a signal: the receivers may be half destroyed by then.
        // Connected before the model's own handler, so it runs first.
        d->destroyedConnection = connect(query, &QObject::destroyed, this, [this] {
            const QSignalBlocker quiet(this);
            d->query = nullptr;
            d->model->setQuery(nullptr);
        });
    }
    d->model->setQuery(query);
}

db::Query *DataGrid::query() const
{
    return d->query;
}

// --- columns

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    d->model->setColumns(std::move(columns));
}

int DataGrid::columnCount() const
{
    return int(d->model->columns().size());
}

const GridColumn &DataGrid::column(int index) const
{
    return d->model->columns().at(size_t(index));
}

int DataGrid::columnIndex(const QString &field) const
{
    return d->model->columnIndex(field);
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int c = columnIndex(field);
    if (c < 0)
        return;
    d->model->setVisibleFlag(c, visible);
    d->header->setSectionHidden(c, !visible);
    fitColumns();
    d->footer->update();
    if (d->chooser)
        d->chooser->refresh(d->model->columns());
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int c = columnIndex(field);
    return c >= 0 && !d->header->isSectionHidden(c);
}

std::vector<int> DataGrid::visibleColumns() const
{
    std::vector<int> columns;
    for (int visual = 0; visual < d->header->count(); ++visual) {
        const int logical = d->header->logicalIndex(visual);
        if (!d->header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

// Widths, hidden columns and the footer of a new column set. Columns of
// width 0 (the automatic ones) fit their title and the first rows.
void DataGrid::applyColumnLayout()
{
    const auto &columns = d->model->columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        const int logical = int(c);
        d->header->setSectionHidden(logical, !columns[c].visible);
        int width = columns[c].width;
        if (width <= 0) {
            const int title = d->header->titleWidth(logical) + 20;
            width = std::clamp(std::max(title, static_cast<QAbstractItemView *>(d->view)->sizeHintForColumn(logical)), 40, 300);
        }
        d->header->resizeSection(logical, width);
    }
    fitColumns();
    d->footer->updateVisibility();
    updateFilterBar();
    if (d->chooser)
        d->chooser->refresh(columns);
}

void DataGrid::setColumnsFitWidth(bool fit)
{
    d->fitWidth = fit;
    fitColumns();
}

// The visible columns share the viewport's width in proportion to their
// declared widths; the last takes what rounding leaves.
void DataGrid::fitColumns()
{
    if (!d->fitWidth || d->fitting)
        return;
    const std::vector<int> visible = visibleColumns();
    const int available = d->view->viewport()->width();
    double total = 0;
    for (int c : visible)
        total += std::max(1, d->model->columns()[size_t(c)].width);
    if (visible.empty() || available <= 0 || total <= 0)
        return;
    d->fitting = true;
    int used = 0;
    for (size_t i = 0; i < visible.size(); ++i) {
        const int c = visible[i];
        const int share = i + 1 == visible.size()
                              ? available - used
                              : int(available * std::max(1, d->model->columns()[size_t(c)].width) / total);
        d->header->resizeSection(c, std::max(share, d->header->minimumSectionSize()));
        used += share;
    }
    d->fitting = false;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->view->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == d->view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool drop = key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        const QModelIndex current = d->view->currentIndex();
        if (drop && current.data(GridModel::MemoSizeRole).isValid()) {
            guard(this, [&] { openMemo(current); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::openMemo(const QModelIndex &index)
{
    if (!d->memoPopup)
        d->memoPopup = new GridMemoPopup(this);
    const QRect cell = d->view->visualRect(index);
    d->memoPopup->open(index.data(Qt::EditRole).toString(), index.data(GridModel::MemoSizeRole).toSize(),
                       d->view->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1)));
}

// --- sort

void DataGrid::setClientSort(bool enabled)
{
    d->clientSort = enabled;
    if (!enabled && d->model->sortColumn() >= 0)
        d->model->setSort(-1, Qt::AscendingOrder);
}

bool DataGrid::clientSort() const
{
    return d->clientSort;
}

void DataGrid::setSort(const QString &field, Qt::SortOrder order)
{
    d->model->setSort(columnIndex(field), order);
    d->header->viewport()->update();
}

void DataGrid::clearSort()
{
    d->model->setSort(-1, Qt::AscendingOrder);
    d->header->viewport()->update();
}

void DataGrid::titleClick(int column)
{
    if (d->clientSort) {
        const bool again = d->model->sortColumn() == column && d->model->sortOrder() == Qt::AscendingOrder;
        d->model->setSort(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
        d->header->viewport()->update();
    }
    emit titleClicked(column);
}

// --- filters

void DataGrid::setColumnFilter(const QString &field, const QStringList &values)
{
    d->model->setFilter(columnIndex(field), values);
}

QStringList DataGrid::columnFilter(const QString &field) const
{
    return d->model->filterValues(columnIndex(field));
}

void DataGrid::clearFilters()
{
    d->model->clearFilters();
}

bool DataGrid::hasFilter() const
{
    return d->model->hasFilter();
}

void DataGrid::openFilterPopup(int column)
{
    if (!d->filterPopup) {
        d->filterPopup = new GridFilterPopup(this);
        connect(d->filterPopup, &GridFilterPopup::filterChosen, this,
                guarded(this, [this](int c, const QStringList &values) { d->model->setFilter(c, values); }));
    }
    const QPoint below(d->header->sectionViewportPosition(column), d->header->height());
    d->filterPopup->open(column, d->model->distinctTexts(column), d->model->filterValues(column),
                         d->header->viewport()->mapToGlobal(below));
}

void DataGrid::updateFilterBar()
{
    if (!d->model->hasFilter()) {
        d->filterBar->hide();
        return;
    }
    QStringList parts;
    for (int c : d->model->filteredColumns()) {
        QStringList values = d->model->filterValues(c);
        for (QString &v : values)
            if (v.isEmpty())
                v = GridFilterPopup::emptyText();
        if (values.size() > 5)
            values = values.mid(0, 5) << QStringLiteral("...");
        const GridColumn &column = d->model->columns()[size_t(c)];
        parts << (column.caption.isEmpty() ? column.field : column.caption) + QStringLiteral(" em (")
                     + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    d->filterText->setText(QStringLiteral("Filtro: ") + parts.join(QStringLiteral(" e ")));
    d->filterBar->show();
}

void DataGrid::showTitleMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Selecionar Colunas..."), this, guarded(this, &DataGrid::showColumnChooser));
    menu.addAction(QStringLiteral("Limpar Filtros"), this, guarded(this, &DataGrid::clearFilters))->setEnabled(hasFilter());
    menu.addAction(QStringLiteral("Remover Ordenação"), this, guarded(this, &DataGrid::clearSort))
        ->setEnabled(d->model->sortColumn() >= 0);
    menu.exec(d->header->mapToGlobal(pos));
}

void DataGrid::setCellColors(CellColorRule rule)
{
    static_cast<GridDelegate *>(d->view->itemDelegate())->setCellColors(std::move(rule));
    d->view->viewport()->update();
}

CellColors DataGrid::cellColors(int row, bool selected) const
{
    return static_cast<GridDelegate *>(d->view->itemDelegate())->cellColors(row, selected);
}

void DataGrid::showColumnChooser()
{
    if (!d->chooser) {
        d->chooser = new GridColumnChooser(this);
        connect(d->chooser, &GridColumnChooser::visibilityChosen, this, guarded(this, [this](int c, bool visible) {
            setColumnVisible(d->model->columns()[size_t(c)].field, visible);
        }));
    }
    d->chooser->refresh(d->model->columns());
    d->chooser->show();
    d->chooser->raise();
}

// --- rows

const std::vector<int> &DataGrid::displayRows() const
{
    return d->model->displayRows();
}

int DataGrid::currentRow() const
{
    return d->model->queryRow(d->view->currentIndex().row());
}

void DataGrid::setCurrentRow(int row)
{
    if (d->query)
        d->query->setCurrentRow(row);
}

QString DataGrid::displayText(int row, int column) const
{
    return d->model->displayText(row, column);
}

double DataGrid::footerValue(const QString &field) const
{
    return d->model->footerValue(columnIndex(field));
}

QString DataGrid::footerText(const QString &field) const
{
    return d->model->footerText(columnIndex(field));
}

bool DataGrid::isTicked(int row) const
{
    return d->model->isTicked(row);
}

void DataGrid::setTicked(int row, bool ticked)
{
    d->model->setTicked(row, ticked);
}

QTableView *DataGrid::view() const
{
    return d->view;
}

// --- current row: the view and the query's cursor follow each other

void DataGrid::onViewCurrentChanged(const QModelIndex &current)
{
    if (d->syncing || d->resetting)
        return;
    const int row = d->model->queryRow(current.row());
    if (row >= 0 && d->query && d->query->currentRow() != row) {
        const QScopedValueRollback syncing(d->syncing, true);
        d->query->setCurrentRow(row);
    }
    emitCurrent(row);
}

void DataGrid::onQueryScrolled()
{
    if (d->syncing)
        return;
    if (d->locks > 0) {
        d->pendingSync = true;
        return;
    }
    syncViewToQuery(false);
}

void DataGrid::onRowsRebuilt(bool newRows)
{
    d->resetting = false;
    // An open drop-down lists the rows that are gone (a choice in it would
    // filter on them, perhaps on a column that now shows another field).
    if (newRows) {
        for (QWidget *popup : {static_cast<QWidget *>(d->filterPopup), static_cast<QWidget *>(d->memoPopup)})
            if (popup)
                popup->hide();
        // Row numbers of new rows name other records: the next placing is
        // announced even when the number is the same.
        d->lastRow = -2;
    }
    updateFilterBar();
    d->header->viewport()->update();
    if (newRows && d->model->rowCount() > 0 && d->query) {
        // A new list starts on its first row shown.
        const QScopedValueRollback syncing(d->syncing, true);
        d->query->setCurrentRow(d->model->queryRow(0));
    }
    if (d->locks > 0)
        d->pendingSync = d->pendingRebuild = true;
    else
        syncViewToQuery(true);
}

void DataGrid::syncViewToQuery(bool moveCursorWhenHidden)
{
    const int cursor = d->query ? d->query->currentRow() : -1;
    int shown = d->model->displayRow(cursor);
    if (shown < 0) {
        if (!moveCursorWhenHidden || d->model->rowCount() == 0) {
            if (d->model->rowCount() == 0)
                emitCurrent(-1);
            return;
        }
        shown = 0;
    }
    const int row = d->model->queryRow(shown);
    {
        const QScopedValueRollback syncing(d->syncing, true);
        if (d->query && cursor != row)
            d->query->setCurrentRow(row);
        int column = d->view->currentIndex().column();
        if (column < 0) {
            const std::vector<int> visible = visibleColumns();
            column = visible.empty() ? 0 : visible.front();
        }
        const QModelIndex target = d->model->index(shown, column);
        if (d->view->currentIndex() != target)
            d->view->setCurrentIndex(target);
        d->view->scrollTo(target);
    }
    emitCurrent(row);
}

void DataGrid::emitCurrent(int row)
{
    if (row == d->lastRow)
        return;
    d->lastRow = row;
    emit currentRowChanged(row);
}

void DataGrid::updateScrollBar()
{
    QScrollBar *inner = d->view->horizontalScrollBar();
    d->hscroll->setRange(inner->minimum(), inner->maximum());
    d->hscroll->setPageStep(inner->pageStep());
    d->hscroll->setSingleStep(inner->singleStep());
    d->hscroll->setVisible(inner->maximum() > inner->minimum());
}

// --- bulk changes

void DataGrid::beginUpdate()
{
    if (d->locks++ == 0)
        d->pendingSync = d->pendingRebuild = false;
    d->model->beginBulk();
}

void DataGrid::endUpdate()
{
    --d->locks;
    d->model->endBulk();
    if (d->locks == 0 && std::exchange(d->pendingSync, false))
        syncViewToQuery(std::exchange(d->pendingRebuild, false));
}

DataGrid::UpdateLock::UpdateLock(DataGrid &grid) : m_grid(grid)
{
    m_grid.beginUpdate();
}

DataGrid::UpdateLock::~UpdateLock()
{
    // The repaint and the signals of the end run as a handler: a failing
    // slot must not escape a destructor.
    guard(&m_grid, [this] { m_grid.endUpdate(); });
}

} // namespace orbex::ui
