#include "ui/grid/DataGrid.h"

#include "ui/Guard.h"
#include "ui/TF_Single_Form5.h"
#include "ui/grid/GridDelegate.h"
#include "ui/grid/GridFooter.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GridLayoutMemory.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridPopups.h"
#include "ui/grid/GridSelection.h"
#include "ui/grid/GridView.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbex::ui {

namespace {
// A one-line label that ends in "..." where its text does not fit (the
// whole text in its tooltip), so that the buttons beside it stay in view.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};
} // namespace

struct DataGrid::Private {
    GridModel *model = nullptr;
    GridView *view = nullptr;
    GridHeader *header = nullptr;
    QTableView *frozen = nullptr;      // the frozen columns' overlay
    GridHeader *frozenHeader = nullptr;
    QLabel *figures = nullptr;         // the selection's count and sum
    QAction *copy = nullptr;
    QHBoxLayout *filterChips = nullptr;
    // Remembered layout: the key (found at the first showing unless set),
    // whether the user changed the layout since, whether the columns were
    // fitted or restored since they were declared.
    QString layoutKey;
    bool layoutKeySet = false;
    bool shown = false;
    bool layoutDirty = false;
    bool laidOut = false;
    bool applying = false;             // the grid itself places the sections
    GridFooter *footer = nullptr;
    QScrollBar *hscroll = nullptr;
    QWidget *filterBar = nullptr;
    QLabel *filterText = nullptr;
    GridFilterPopup *filterPopup = nullptr;
    GridColumnChooser *chooser = nullptr;
    GridMemoPopup *memoPopup = nullptr;
    std::vector<GridColumn> declared;  // as the window declared them ("Restaurar colunas")
    int frozenCount = -1;              // set by the window; -1: the columns declared frozen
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
    layout->addWidget(d->figures);
    setFocusProxy(d->view);
    connectParts();
}

DataGrid::~DataGrid()
{
    // The parts go first, while the state they report to still exists.
    disconnect(d->scrollConnection);
    disconnect(d->destroyedConnection);
    // The view's viewport still sends events while the view is torn down.
    saveLayout();
    d->view->viewport()->removeEventFilter(this);
    d->view->removeEventFilter(this);
    delete d->view;
    delete d->model;
    delete d;
}

// The view's settings, the same for the main view and the frozen overlay.
static void setUpView(QTableView *view, GridHeader *header, GridModel *model)
{
    view->setHorizontalHeader(header);
    view->setModel(model);
    view->setItemDelegate(new GridDelegate(view));
    // Cells select as in a spreadsheet; the delegate shows the current row whole.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
}

void DataGrid::buildView()
{
    d->view = new GridView(this);
    d->view->setObjectName(QStringLiteral("view"));
    d->header = new GridHeader(d->model, d->view);
    setUpView(d->view, d->header, d->model);
    d->frozen = new QTableView(d->view);
    d->frozen->setObjectName(QStringLiteral("frozenView"));
    d->frozenHeader = new GridHeader(d->model, d->frozen);
    setUpView(d->frozen, d->frozenHeader, d->model);
    d->frozen->setSelectionModel(d->view->selectionModel());
    d->view->setFrozenView(d->frozen);
    d->view->installEventFilter(this);
    d->view->viewport()->installEventFilter(this);
    d->view->setProperty(TF_Single_Form5::EnterMovesFocus, true);
    // The footer sits between the rows and the horizontal scroll bar, so the
    // view's own bar is replaced by one below the footer.
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->header->setSectionsMovable(true);
    d->copy = new QAction(QStringLiteral("Copiar"), this);
    d->copy->setObjectName(QStringLiteral("copyAction"));
    d->copy->setShortcut(QKeySequence::Copy);
    d->copy->setShortcutContext(Qt::WidgetShortcut);   // the view's Ctrl+C is taken in eventFilter
    connect(d->copy, &QAction::triggered, this, guarded(this, &DataGrid::copySelection));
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
    d->filterText = new ElidedLabel(d->filterBar);
    d->filterText->setObjectName(QStringLiteral("filterText"));
    d->filterText->setTextFormat(Qt::PlainText);
    // One button per filtered column clears that column's filter alone.
    d->filterChips = new QHBoxLayout;
    d->filterChips->setSpacing(2);
    auto *barLayout = new QHBoxLayout(d->filterBar);
    barLayout->setContentsMargins(2, 1, 2, 1);
    barLayout->addWidget(clear);
    barLayout->addWidget(d->filterText, 1);
    barLayout->addLayout(d->filterChips);
    d->filterBar->hide();
    connect(clear, &QToolButton::clicked, this, guarded(this, &DataGrid::clearFilters));

    d->figures = new QLabel(this);
    d->figures->setObjectName(QStringLiteral("selectionFigures"));
    d->figures->setTextFormat(Qt::PlainText);
    d->figures->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->figures->setContentsMargins(4, 1, 4, 1);
    d->figures->hide();
}

void DataGrid::connectParts()
{
    // The frozen overlay's titles and cells do what the main view's do.
    for (QTableView *view : {static_cast<QTableView *>(d->view), d->frozen}) {
        auto *header = static_cast<GridHeader *>(view->horizontalHeader());
        connect(header, &QHeaderView::sectionClicked, this, guarded(this, &DataGrid::titleClick));
        connect(header, &GridHeader::filterButtonClicked, this, guarded(this, &DataGrid::openFilterPopup));
        connect(header, &QWidget::customContextMenuRequested, this, guarded(this, [this, header](const QPoint &pos) {
            showTitleMenu(d->header->mapFromGlobal(header->mapToGlobal(pos)));
        }));
        connect(view, &QAbstractItemView::doubleClicked, this, guarded(this, [this](const QModelIndex &index) {
            const int row = d->model->queryRow(index.row());
            if (row >= 0)
                emit rowDoubleClicked(row);
        }));
        connect(static_cast<GridDelegate *>(view->itemDelegate()), &GridDelegate::memoRequested, this,
                guarded(this, &DataGrid::openMemo));
    }
    connect(d->header, &QHeaderView::sectionResized, d->footer, qOverload<>(&QWidget::update));
    connect(d->header, &QHeaderView::sectionMoved, d->footer, qOverload<>(&QWidget::update));
    connect(d->header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // column().width follows the user; with fitting columns it is the
        // column's share of the width, which fitting itself leaves alone.
        if (!d->fitting && size > 0)
            d->model->setDeclaredWidth(logical, size);
        if (!d->fitting && !d->applying)
            noteLayoutChange();
    });
    connect(d->header, &QHeaderView::sectionMoved, this, [this] {
        if (!d->applying)
            noteLayoutChange();
    });
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(this, &DataGrid::onViewCurrentChanged));
    // The current row shows whole in both views.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        d->view->viewport()->update();
        d->frozen->viewport()->update();
    });
    connect(d->view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded(this, &DataGrid::updateSelectionFigures));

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
    d->declared = columns;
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
    d->view->syncFrozen();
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

namespace {
// The widest a column grows to fit its content (a long description); the
// user may widen it further.
constexpr int FittedMaximum = 400;
}

// Order, widths, hidden columns and the footer of a new column set. Columns
// of width 0 (the automatic ones) fit their title and the first rows.
void DataGrid::applyColumnLayout()
{
    const auto &columns = d->model->columns();
    {
        const QScopedValueRollback applying(d->applying, true);
        for (size_t c = 0; c < columns.size(); ++c) {
            const int logical = int(c);
            d->header->moveSection(d->header->visualIndex(logical), logical);
            d->header->setSectionHidden(logical, !columns[c].visible);
            int width = columns[c].width;
            if (width <= 0) {
                const int title = d->header->titleWidth(logical) + 20;
                width = std::clamp(std::max(title, static_cast<QAbstractItemView *>(d->view)->sizeHintForColumn(logical)), 40, FittedMaximum);
            }
            d->header->resizeSection(logical, width);
        }
    }
    int frozen = d->frozenCount;
    if (frozen < 0) {
        frozen = 0;
        while (size_t(frozen) < columns.size() && columns[size_t(frozen)].keepInView)
            ++frozen;
    }
    d->view->setFrozenCount(frozen);
    d->laidOut = false;
    if (d->shown)
        restoreLayout();
    fitColumns();
    d->view->syncFrozen();
    d->footer->updateVisibility();
    updateFilterBar();
    if (d->chooser)
        d->chooser->refresh(columns);
}

// Each visible column widens to its title (with the filter button and the
// sort arrow) and the content of the rows in view, up to FittedMaximum,
// never narrower than it is. Declared columns fit once, at their first rows
// (the user's widths after that are the user's); automatic ones at every
// opening, as their content changes with the statement.
void DataGrid::fitToContents()
{
    if (d->fitWidth || d->model->rowCount() == 0 || !isVisible())
        return;
    const bool declared = !d->model->columns().empty() && !d->model->isAutomatic();
    // Once fitted, only the columns declared to size to their contents
    // (width 0) fit again.
    const bool again = declared && d->laidOut;
    d->laidOut = true;
    const QScopedValueRollback applying(d->applying, true);
    // Declared widths stay what the window declared (column().width).
    const QScopedValueRollback fitting(d->fitting, declared);
    for (int logical : visibleColumns()) {
        if (logical == d->model->tickColumn())
            continue;
        if (again && (size_t(logical) >= d->declared.size() || d->declared[size_t(logical)].width > 0))
            continue;
        const int title = d->header->titleWidth(logical) + 20;
        // A frozen column fits its title only: the frozen ones must leave
        // room for the columns scrolling beside them.
        const int content = d->view->isFrozen(logical) ? 0 : static_cast<QAbstractItemView *>(d->view)->sizeHintForColumn(logical);
        const int wanted = std::min(FittedMaximum, std::max(title, content));
        if (wanted > d->header->sectionSize(logical))
            d->header->resizeSection(logical, wanted);
    }
    d->view->syncFrozen();
}

void DataGrid::setFrozenColumns(int count)
{
    d->frozenCount = std::max(0, count);
    d->view->setFrozenCount(count);
    d->footer->update();
}

int DataGrid::frozenColumns() const
{
    return d->view->frozenCount();
}

void DataGrid::setLayoutKey(const QString &key)
{
    d->layoutKey = key.isEmpty() ? QString() : key;
    d->layoutKeySet = true;
}

QString DataGrid::layoutKey() const
{
    return d->layoutKey;
}

void DataGrid::noteLayoutChange()
{
    if (d->shown && !d->model->isAutomatic())
        d->layoutDirty = true;
}

// The remembered order, widths and visibility over the declared columns:
// a remembered field the grid no longer has is passed over, a declared
// column not remembered keeps its place after the remembered ones; a column
// the chooser does not offer keeps its declared visibility.
void DataGrid::restoreLayout()
{
    if (d->model->isAutomatic())
        return;
    const std::vector<RememberedColumn> remembered = readColumnLayout(d->layoutKey);
    if (remembered.empty())
        return;
    const QScopedValueRollback applying(d->applying, true);
    const QScopedValueRollback fitting(d->fitting, true);
    const auto &columns = d->model->columns();
    int visual = d->view->frozenCount();
    for (const RememberedColumn &r : remembered) {
        const int logical = d->model->columnIndex(r.field);
        if (logical < 0 || d->view->isFrozen(logical) || columns[size_t(logical)].tick)
            continue;
        d->header->moveSection(d->header->visualIndex(logical), visual++);
        if (columns[size_t(logical)].inColumnChooser) {
            d->model->setVisibleFlag(logical, r.visible);
            d->header->setSectionHidden(logical, !r.visible);
        }
        d->header->resizeSection(logical, r.width);
    }
    for (const RememberedColumn &r : remembered) {
        const int logical = d->model->columnIndex(r.field);
        if (logical >= 0 && d->view->isFrozen(logical))
            d->header->resizeSection(logical, r.width);
    }
    d->laidOut = true;
    d->view->syncFrozen();
    d->footer->update();
    if (d->chooser)
        d->chooser->refresh(columns);
}

void DataGrid::saveLayout()
{
    if (!std::exchange(d->layoutDirty, false) || d->model->isAutomatic())
        return;
    std::vector<RememberedColumn> columns;
    for (int visual = 0; visual < d->header->count(); ++visual) {
        const int logical = d->header->logicalIndex(visual);
        const GridColumn &c = d->model->columns()[size_t(logical)];
        if (c.tick)
            continue;
        columns.push_back({c.field, std::max(d->header->sectionSize(logical), d->header->minimumSectionSize()),
                           !d->header->isSectionHidden(logical)});
    }
    writeColumnLayout(d->layoutKey, columns);
}

void DataGrid::restoreColumns()
{
    forgetColumnLayout(d->layoutKey);
    d->layoutDirty = false;
    // The declared layout, as at the first opening; the user's widths were
    // written over the declared ones, which the model no longer has: the
    // columns are declared again, keeping the rows' filters and sort.
    std::vector<GridColumn> declared = d->declared;
    if (declared.empty())
        return;
    {
        const QScopedValueRollback applying(d->applying, true);
        for (size_t c = 0; c < declared.size(); ++c) {
            const int logical = int(c);
            d->model->setVisibleFlag(logical, declared[c].visible);
            d->model->setDeclaredWidth(logical, declared[c].width);
            d->header->moveSection(d->header->visualIndex(logical), logical);
            d->header->setSectionHidden(logical, !declared[c].visible);
            d->header->resizeSection(logical, declared[c].width);
        }
    }
    d->laidOut = false;
    fitToContents();
    fitColumns();
    d->view->syncFrozen();
    d->footer->update();
    if (d->chooser)
        d->chooser->refresh(d->model->columns());
}

void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->shown)
        return;
    d->shown = true;
    if (!d->layoutKeySet)
        d->layoutKey = gridLayoutKey(this);
    restoreLayout();
    fitToContents();
}

void DataGrid::hideEvent(QHideEvent *event)
{
    guard(this, [this] { saveLayout(); });
    QWidget::hideEvent(event);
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
        if (key->matches(QKeySequence::Copy)) {
            guard(this, [this] { copySelection(); });
            return true;
        }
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
    QTableView *view = d->view->viewOf(index.column());
    const QRect cell = view->visualRect(index);
    d->memoPopup->open(index.data(Qt::EditRole).toString(), index.data(GridModel::MemoSizeRole).toSize(),
                       view->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1)));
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

void DataGrid::setColumnCondition(const QString &field, const std::optional<FilterCondition> &condition)
{
    d->model->setCondition(columnIndex(field), condition);
}

std::optional<FilterCondition> DataGrid::columnCondition(const QString &field) const
{
    return d->model->condition(columnIndex(field));
}

void DataGrid::clearColumnFilter(const QString &field)
{
    d->model->clearFilter(columnIndex(field));
}

void DataGrid::clearFilters()
{
    d->model->clearFilters();
}

QString DataGrid::filterText() const
{
    return d->filterText->text();
}

bool DataGrid::hasFilter() const
{
    return d->model->hasFilter();
}

// Where a column's title starts in the main header's viewport (a frozen
// one's place does not scroll).
int DataGrid::titleLeft(int column) const
{
    QTableView *view = d->view->viewOf(column);
    return view->horizontalHeader()->sectionViewportPosition(column) + view->x() - d->view->viewport()->x();
}

void DataGrid::openFilterPopup(int column)
{
    if (!d->filterPopup) {
        d->filterPopup = new GridFilterPopup(this);
        connect(d->filterPopup, &GridFilterPopup::filterChosen, this,
                guarded(this, [this](int c, const QStringList &values) { d->model->setFilter(c, values); }));
        connect(d->filterPopup, &GridFilterPopup::conditionChosen, this,
                guarded(this, [this](int c, const std::optional<FilterCondition> &condition) {
                    const WaitCursor wait;
                    d->model->setCondition(c, condition);
                }));
    }
    const WaitCursor wait;   // 200,000 distinct values are gathered and ordered first
    const QPoint below(titleLeft(column), d->header->height());
    d->filterPopup->open(column, d->model->columnKind(column), d->model->distinctTexts(column),
                         d->model->filterValues(column), d->model->condition(column),
                         d->header->viewport()->mapToGlobal(below));
}

// "Filtro: " and each column's filter in words; a button per column clears
// it. The buttons are kept and reused: the bar is also brought up to date
// while a window is being torn down (its query let go), when no widget may
// be made.
void DataGrid::updateFilterBar()
{
    const std::vector<int> filtered = d->model->hasFilter() ? d->model->filteredColumns() : std::vector<int>{};
    QStringList parts;
    for (size_t i = 0; i < filtered.size(); ++i) {
        const int c = filtered[i];
        parts << d->model->describeFilter(c);
        const GridColumn &column = d->model->columns()[size_t(c)];
        const QString caption = column.caption.isEmpty() ? column.field : column.caption;
        if (int(i) == d->filterChips->count()) {
            auto *chip = new QToolButton(d->filterBar);
            chip->setObjectName(QStringLiteral("clearColumnFilter"));
            chip->setAutoRaise(true);
            connect(chip, &QToolButton::clicked, this, guarded(this, [this, chip] {
                d->model->clearFilter(chip->property("column").toInt());
            }));
            d->filterChips->addWidget(chip);
        }
        QWidget *chip = d->filterChips->itemAt(int(i))->widget();
        static_cast<QToolButton *>(chip)->setText(caption + QStringLiteral(" ×"));
        chip->setToolTip(QStringLiteral("Limpar o filtro de ") + caption);
        chip->setProperty("column", c);
        chip->show();
    }
    for (int i = int(filtered.size()); i < d->filterChips->count(); ++i)
        d->filterChips->itemAt(i)->widget()->hide();
    if (filtered.empty()) {
        d->filterText->clear();
        d->filterBar->hide();
        return;
    }
    d->filterText->setText(QStringLiteral("Filtro: ") + parts.join(QStringLiteral(" e ")));
    d->filterText->setToolTip(d->filterText->text());
    d->filterBar->show();
}

void DataGrid::showTitleMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Selecionar Colunas..."), this, guarded(this, &DataGrid::showColumnChooser));
    menu.addAction(QStringLiteral("Limpar Filtros"), this, guarded(this, &DataGrid::clearFilters))->setEnabled(hasFilter());
    menu.addAction(QStringLiteral("Remover Ordenação"), this, guarded(this, &DataGrid::clearSort))
        ->setEnabled(d->model->sortColumn() >= 0);
    if (!d->model->isAutomatic())
        menu.addAction(QStringLiteral("Restaurar colunas"), this, guarded(this, &DataGrid::restoreColumns));
    menu.exec(d->header->mapToGlobal(pos));
}

// --- selection

QString DataGrid::selectedText() const
{
    const QItemSelection selection = d->view->selectionModel()->selection();
    const std::vector<int> columns = visibleColumns();
    qint64 cells = 0;
    for (const QItemSelectionRange &r : selection)
        cells += qint64(r.width()) * r.height();
    if (cells > 1)
        return selectionText(*d->model, selection, columns);
    const int current = d->view->currentIndex().row();
    return current >= 0 ? rowText(*d->model, current, columns) : QString();
}

void DataGrid::copySelection()
{
    const WaitCursor wait;
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

QString DataGrid::selectionFigures() const
{
    return d->figures->text();
}

QAction *DataGrid::copyAction() const
{
    return d->copy;
}

void DataGrid::updateSelectionFigures()
{
    const QString text = describeFigures(*d->model, ui::selectionFigures(*d->model, d->view->selectionModel()->selection()));
    d->figures->setText(text);
    d->figures->setVisible(!text.isEmpty());
}

// The cells' menu, unless the window gives the grid a menu of its own (which
// may carry copyAction()).
void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (!d->view->isAncestorOf(childAt(event->pos())) && childAt(event->pos()) != d->view) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(d->copy);
    menu.exec(event->globalPos());
}

void DataGrid::setCellColors(CellColorRule rule)
{
    static_cast<GridDelegate *>(d->frozen->itemDelegate())->setCellColors(rule);
    static_cast<GridDelegate *>(d->view->itemDelegate())->setCellColors(std::move(rule));
    d->view->viewport()->update();
    d->frozen->viewport()->update();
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
    updateSelectionFigures();
    d->header->viewport()->update();
    if (newRows && d->model->rowCount() > 0) {
        if (d->model->isAutomatic())
            d->laidOut = false;
        fitToContents();
    }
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
            // Through the selection model: the keys held down (Shift, Ctrl) must
            // not turn a move by code into an extended selection.
            d->view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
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
