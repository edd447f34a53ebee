// The data grid with 200,000 label rows: opening, ticking, filtering,
// footers, sorting and painting, each as a window or the user does it.
// Run: QT_QPA_PLATFORM=offscreen qc_bench_grid (the platform is set to
// offscreen when none is given).

#include "db/Database.h"
#include "db/Query.h"
#include "server/Session.h"
#include "support/GridActions.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using orbex::bench::closePopup;
using orbex::bench::pressFilterButton;
using orbex::db::Database;
using orbex::db::Query;
using orbex::ui::DataGrid;
using orbex::ui::GridColumn;
using orbex::ui::Summary;

namespace {

constexpr int Rows = 200000;

// One database, query and grid for every benchmark, built on first use.
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<Database> database;
    std::unique_ptr<Query> query;
    std::unique_ptr<DataGrid> grid;

    Setup()
    {
        orbex::server::installSessionSetup();
        database = std::make_unique<Database>(QStringLiteral("Data_Base"));
        database->setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + dir.filePath("bench.db")});
        database->open();
        database->executeDirect(QStringLiteral(
            "CREATE TABLE LOTE (ID_LOTE_ENTRADA INTEGER, CODIGO_PRODUTO INTEGER, DESCRICAO_PRODUTO VARCHAR(60), "
            "NUMERO_CAIXA VARCHAR(20), PESO NUMERIC(12,3), STATUS VARCHAR(20), DATA_PRODUCAO TIMESTAMP)"));
        database->executeDirect(QStringLiteral(
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
            "INSERT INTO LOTE SELECT n, n % 500, 'Produto ' || (n % 500), 'CX' || n, (n % 1000) / 10.0 + 1, "
            "CASE n % 4 WHEN 0 THEN 'Produzida' WHEN 1 THEN 'Bloqueada' WHEN 2 THEN 'Expedida' ELSE 'Vendida' END, "
            "datetime('2024-01-01', '+' || (n % 365) || ' days', '+' || (n % 86400) || ' seconds') FROM s").arg(Rows));
        query = std::make_unique<Query>(database.get());
        query->setText(QStringLiteral("SELECT 0 AS SELECIONADO, ID_LOTE_ENTRADA, CODIGO_PRODUTO, DESCRICAO_PRODUTO, "
                                      "NUMERO_CAIXA, PESO, STATUS, DATA_PRODUCAO FROM LOTE ORDER BY ID_LOTE_ENTRADA"));
        grid = std::make_unique<DataGrid>();
        grid->setColumns({
            GridColumn::tickColumn("SELECIONADO"),
            GridColumn::of("Código", "CODIGO_PRODUTO"),
            GridColumn::of("Descrição Produto", "DESCRICAO_PRODUTO").withWidth(160),
            GridColumn::of("Etiqueta", "NUMERO_CAIXA").summary(Summary::Count, ",0"),
            GridColumn::of("Peso", "PESO").format(",0.000").summary(Summary::Sum, ",0.000"),
            GridColumn::of("Status", "STATUS"),
            GridColumn::of("Data Produção", "DATA_PRODUCAO").withWidth(130),
            GridColumn::of({}, "ID_LOTE_ENTRADA").hidden().notInChooser(),
        });
        grid->setQuery(query.get());
        grid->resize(1000, 600);
        grid->show();
        query->open();
        QApplication::processEvents();
    }
};

// Widgets must go before the application does, so main() frees it.
std::unique_ptr<Setup> &instance()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup &setup()
{
    if (!instance())
        instance() = std::make_unique<Setup>();
    return *instance();
}

// A clean grid: no filter, no sort (ticks are left as the last benchmark left them).
Setup &fresh()
{
    Setup &s = setup();
    s.grid->clearFilters();
    s.grid->clearSort();
    return s;
}

void BM_OpenAndModelReady(benchmark::State &state)
{
    Setup &s = fresh();
    for (auto _ : state) {
        s.query->close();
        s.query->open();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_OpenAndModelReady)->Unit(benchmark::kMillisecond);

void BM_ModelResetOnly(benchmark::State &state)
{
    Setup &s = fresh();
    for (auto _ : state) {
        s.grid->setQuery(nullptr);
        s.grid->setQuery(s.query.get());
    }
}
BENCHMARK(BM_ModelResetOnly)->Unit(benchmark::kMillisecond);

void BM_TickAllInsideUpdateLock(benchmark::State &state)
{
    Setup &s = fresh();
    bool tick = true;
    for (auto _ : state) {
        DataGrid::UpdateLock lock(*s.grid);
        for (int r : s.grid->displayRows())
            s.grid->setTicked(r, tick);
        tick = !tick;
    }
}
BENCHMARK(BM_TickAllInsideUpdateLock)->Unit(benchmark::kMillisecond);

void BM_InvertAll(benchmark::State &state)
{
    Setup &s = fresh();
    for (auto _ : state) {
        DataGrid::UpdateLock lock(*s.grid);
        for (int r : s.grid->displayRows())
            s.grid->setTicked(r, !s.grid->isTicked(r));
    }
}
BENCHMARK(BM_InvertAll)->Unit(benchmark::kMillisecond);

void BM_TickOneRow(benchmark::State &state)
{
    Setup &s = fresh();
    bool tick = true;
    for (auto _ : state) {
        s.grid->setTicked(Rows / 2, tick);
        tick = !tick;
    }
}
BENCHMARK(BM_TickOneRow)->Unit(benchmark::kMicrosecond);

// arg 0: a text column (STATUS); 1: a number column (PESO); 2: a date-time column
void BM_FilterColumn(benchmark::State &state)
{
    Setup &s = fresh();
    const char *field[] = {"STATUS", "PESO", "DATA_PRODUCAO"};
    const QStringList values[] = {{"Bloqueada"}, {"12,000", "50,500"}, {"05/01/2024 00:00:05"}};
    const int k = int(state.range(0));
    for (auto _ : state) {
        s.grid->setColumnFilter(field[k], values[k]);
        state.PauseTiming();
        s.grid->clearFilters();
        state.ResumeTiming();
    }
    state.SetLabel(field[k]);
}
BENCHMARK(BM_FilterColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The filter drop-down of a column: its distinct texts (NUMERO_CAIXA: 200,000 of them).
// arg 2: NUMERO_CAIXA the first time after a search (the texts not yet
// collated: the query is opened again, untimed, before each).
void BM_OpenFilterDropDown(benchmark::State &state)
{
    Setup &s = fresh();
    const char *fields[] = {"STATUS", "NUMERO_CAIXA", "NUMERO_CAIXA"};
    const bool first = state.range(0) == 2;
    for (auto _ : state) {
        pressFilterButton(*s.grid, fields[state.range(0)]);
        state.PauseTiming();
        closePopup();
        if (first) {
            s.query->close();
            s.query->open();
        }
        state.ResumeTiming();
    }
    state.SetLabel(first ? "NUMERO_CAIXA, first opening" : fields[state.range(0)]);
}
BENCHMARK(BM_OpenFilterDropDown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Typing in the filter drop-down's search box on a column of 200,000
// distinct values: each keystroke narrows the list (one more character, then
// one less, alternately).
void BM_FilterSearchKeystroke(benchmark::State &state)
{
    Setup &s = fresh();
    pressFilterButton(*s.grid, "NUMERO_CAIXA");
    auto *search = s.grid->findChild<QLineEdit *>("filterSearch");
    const QString texts[] = {QStringLiteral("CX1"), QStringLiteral("CX12"), QStringLiteral("CX123"), QStringLiteral("CX12")};
    int k = 0;
    for (auto _ : state)
        search->setText(texts[k++ % 4]);
    closePopup();
}
BENCHMARK(BM_FilterSearchKeystroke)->Unit(benchmark::kMillisecond);

// A typed condition applied to the 200,000 rows. arg 0: a text that
// contains; 1: numbers between; 2: dates from a day on.
void BM_ApplyCondition(benchmark::State &state)
{
    using orbex::ui::FilterCondition;
    using orbex::ui::FilterKind;
    Setup &s = fresh();
    const char *fields[] = {"DESCRICAO_PRODUTO", "PESO", "DATA_PRODUCAO"};
    const FilterCondition conditions[] = {
        {FilterKind::Contains, QStringLiteral("to 12"), {}},
        {FilterKind::Between, 10.0, 20.0},
        {FilterKind::AtLeast, QDate(2024, 6, 1), {}},
    };
    const int k = int(state.range(0));
    for (auto _ : state) {
        s.grid->setColumnCondition(fields[k], conditions[k]);
        state.PauseTiming();
        s.grid->clearFilters();
        state.ResumeTiming();
    }
    state.SetLabel(fields[k]);
}
BENCHMARK(BM_ApplyCondition)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The status line's figures with a whole weight column selected (200,000 cells).
void BM_SelectionFigures(benchmark::State &state)
{
    Setup &s = fresh();
    QAbstractItemModel *model = s.grid->view()->model();
    const int peso = s.grid->columnIndex("PESO");
    const QItemSelection column(model->index(0, peso), model->index(model->rowCount() - 1, peso));
    QItemSelectionModel *selection = s.grid->view()->selectionModel();
    for (auto _ : state) {
        selection->select(column, QItemSelectionModel::ClearAndSelect);
        state.PauseTiming();
        selection->clearSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectionFigures)->Unit(benchmark::kMillisecond);

// A window's grid of declared columns shown for the first time (empty, as a
// window opens before its search). arg 0: nothing remembered; 1: a layout
// remembered (order, widths, a hidden column) restored.
void BM_ShowWithRememberedLayout(benchmark::State &state)
{
    const auto columns = [] {
        std::vector<GridColumn> list;
        list.push_back(GridColumn::tickColumn("SELECIONADO"));
        for (int c = 0; c < 30; ++c)
            list.push_back(GridColumn::of(QStringLiteral("Coluna %1").arg(c), QStringLiteral("CAMPO_%1").arg(c)).withWidth(80));
        return list;
    };
    QWidget window;
    window.setObjectName(QStringLiteral("JanelaBench"));
    if (state.range(0) == 1) {
        DataGrid grid(&window);
        grid.setObjectName(QStringLiteral("grade"));
        grid.setColumns(columns());
        window.show();
        grid.view()->horizontalHeader()->moveSection(5, 20);
        grid.view()->horizontalHeader()->resizeSection(7, 200);
        grid.setColumnVisible(QStringLiteral("CAMPO_3"), false);
        grid.view()->horizontalHeader()->resizeSection(8, 150);   // a user's change: remembered at the hiding
        window.hide();
    }
    for (auto _ : state) {
        DataGrid grid(&window);
        grid.setObjectName(QStringLiteral("grade"));
        grid.setColumns(columns());
        window.show();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowWithRememberedLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An edit of a summed value inside a lock: the end recomputes the footers once.
void BM_FooterRecompute(benchmark::State &state)
{
    Setup &s = fresh();
    const int peso = s.query->fieldIndex("PESO");
    double value = 1;
    for (auto _ : state) {
        DataGrid::UpdateLock lock(*s.grid);
        s.query->setValue(0, peso, value += 1);
    }
}
BENCHMARK(BM_FooterRecompute)->Unit(benchmark::kMillisecond);

// arg 0: text (collated), 1: number, 2: date-time
void BM_Sort(benchmark::State &state)
{
    Setup &s = fresh();
    const char *fields[] = {"DESCRICAO_PRODUTO", "PESO", "DATA_PRODUCAO"};
    const int k = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        s.grid->setSort(fields[k], ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    state.SetLabel(fields[k]);
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Painting the rows at ten scroll positions from the top to the bottom.
void BM_PaintAndScroll(benchmark::State &state)
{
    Setup &s = fresh();
    QWidget *viewport = s.grid->view()->viewport();
    QScrollBar *bar = s.grid->view()->verticalScrollBar();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            bar->setValue(bar->maximum() * k / 9);
            QPainter painter(&image);
            viewport->render(&painter);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_PaintAndScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Remembered grid layouts go to a folder of the run's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    instance().reset();
    return 0;
}
