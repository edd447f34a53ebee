// The labels tab's tick selection over a whole warehouse (company 1,
// warehouse 101, shipped boxes included: 212,702 rows) in the window's
// grid, each routine against a bare loop doing the same over plain vectors
// copied once from the rows:
//  - select all (MarcaLinhasVisiveis ticking, from none ticked);
//  - untick all (MarcaLinhasVisiveis unticking, from all ticked);
//  - invert (InverteSelecao without a grid filter, about half ticked);
//  - totals (TotalizaSelecao, about half ticked);
//  - "Selecionar Todos" without a grid filter, which lists the rows again
//    from the server with `selecionar` = 1, against the raw engine running
//    the same statement.
// The starting ticks of each iteration are set untimed.
// Then the grid's own cases on the same list (no bare loop: the targets are
// times): the filter drop-down of "Etiqueta" (one label number per row) the
// first time after a search and later, a keystroke in its search box, and a
// typed condition on a text, a number and a date column.
// Run: qc_bench_selection --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "GridActions.h"
#include "LabelList.h"
#include "RawFetch.h"

#include "quality/data/LabelSearch.h"
#include "ui/grid/SelecaoGrid.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <vector>

using namespace orbex;
using ui::CamposSelecao;
using ui::TotaisSelecao;

namespace {

const CamposSelecao campos{QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"),
                           QStringLiteral("PESO")};

quality::LabelFilters wholeWarehouse()
{
    quality::LabelFilters f;
    f.empresa = 1;
    f.almoxarifado = 101;
    f.etiquetasAtivas = false;   // shipped and cancelled boxes too
    return f;
}

// The selection fields of the listed rows as plain vectors, and ticks of
// their own: what the bare loops walk.
struct Plain {
    std::vector<double> ids, quantidades, pesos;
    std::vector<char> ticks;
};

// The warehouse listed once for the run (the rows never change: "search
// again" lists the same rows ticked); `failure` says why not when the plant
// lists another number of rows.
struct Listed {
    bench::LabelList *list = nullptr;
    Plain plain;
    std::string failure;
};

Listed &listed()
{
    static Listed l = [] {
        Listed out;
        bench::LabelList &list = bench::labelList();
        list.search(wholeWarehouse(), 2);
        const int rows = list.query.rowCount();
        if (rows < 200000 || rows > 250000) {
            out.failure = "the warehouse lists " + std::to_string(rows) + " rows, not 200,000 to 250,000";
            return out;
        }
        const db::Query &q = list.query;
        const int id = q.fieldIndex(campos.id), quantidade = q.fieldIndex(campos.quantidade),
                  peso = q.fieldIndex(campos.peso);
        for (int row = 0; row < rows; ++row) {
            out.plain.ids.push_back(q.asFloat(row, id));
            out.plain.quantidades.push_back(q.asFloat(row, quantidade));
            out.plain.pesos.push_back(q.asFloat(row, peso));
        }
        out.plain.ticks.assign(size_t(rows), 0);
        out.list = &list;
        return out;
    }();
    return l;
}

bench::LabelList *ready(benchmark::State &state)
{
    Listed &l = listed();
    if (!l.failure.empty()) {
        state.SkipWithError(l.failure.c_str());
        return nullptr;
    }
    return l.list;
}

// --- setting ticks, untimed: every row (all), none, or every other row (half).
enum class Ticks { None, All, Half };

bool tickOf(Ticks ticks, size_t row) { return ticks == Ticks::All || (ticks == Ticks::Half && row % 2 == 0); }

void setTicks(ui::DataGrid &grid, Ticks ticks)
{
    {
        ui::DataGrid::UpdateLock lock(grid);
        const int rows = grid.query()->rowCount();
        for (int row = 0; row < rows; ++row)
            grid.setTicked(row, tickOf(ticks, size_t(row)));
    }
    QApplication::processEvents();   // the repaint the window would do in between
}

void setTicks(Plain &plain, Ticks ticks)
{
    for (size_t row = 0; row < plain.ticks.size(); ++row)
        plain.ticks[row] = tickOf(ticks, row) ? 1 : 0;
}

// --- the bare loops: the routines' logic over the plain vectors.

// TotalizaSelecao's rule: a ticked row counts unless it repeats the
// identifier of the last row counted.
struct Count {
    bool counted = false;
    double last = 0;
    TotaisSelecao totals;
    void take(const Plain &p, size_t row)
    {
        if (counted && last == p.ids[row])
            return;
        counted = true;
        last = p.ids[row];
        totals.quantidade += p.quantidades[row];
        totals.peso += p.pesos[row];
    }
};

TotaisSelecao bareMark(Plain &p, bool mark)
{
    Count count;
    for (size_t row = 0; row < p.ticks.size(); ++row) {
        p.ticks[row] = mark ? 1 : 0;
        if (p.ticks[row])
            count.take(p, row);
    }
    return count.totals;
}

TotaisSelecao bareInvert(Plain &p)
{
    TotaisSelecao totals;
    for (size_t row = 0; row < p.ticks.size(); ++row) {
        const char ticked = !p.ticks[row];
        p.ticks[row] = ticked;
        if (ticked) {
            totals.quantidade += p.quantidades[row];
            totals.peso += p.pesos[row];
        }
    }
    return totals;
}

TotaisSelecao bareTotals(const Plain &p)
{
    Count count;
    for (size_t row = 0; row < p.ticks.size(); ++row)
        if (p.ticks[row])
            count.take(p, row);
    return count.totals;
}

void keep(const TotaisSelecao &totals)
{
    benchmark::DoNotOptimize(totals.quantidade);
    benchmark::DoNotOptimize(totals.peso);
}

// --- the cases

// Ticking (mark) or unticking every row, each iteration from the opposite
// state set untimed.
void markModule(benchmark::State &state, bool mark)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        setTicks(l->grid, mark ? Ticks::None : Ticks::All);
        state.ResumeTiming();
        keep(ui::MarcaLinhasVisiveis(l->grid, mark, campos));
    }
    if (ui::ContaSelecionados(l->grid) != (mark ? l->query.rowCount() : 0))
        state.SkipWithError("the routine left rows in the other state");
}

void markBare(benchmark::State &state, bool mark)
{
    if (!ready(state))
        return;
    Plain &p = listed().plain;
    for (auto _ : state) {
        state.PauseTiming();
        setTicks(p, mark ? Ticks::None : Ticks::All);
        state.ResumeTiming();
        keep(bareMark(p, mark));
        benchmark::ClobberMemory();
    }
}

// Each iteration inverts the last: half the rows ticked, then the other half.
void invertModule(benchmark::State &state)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    setTicks(l->grid, Ticks::Half);
    for (auto _ : state)
        keep(ui::InverteSelecao(l->grid, campos));
}

void invertBare(benchmark::State &state)
{
    if (!ready(state))
        return;
    Plain &p = listed().plain;
    setTicks(p, Ticks::Half);
    for (auto _ : state) {
        keep(bareInvert(p));
        benchmark::ClobberMemory();
    }
}

void totalsModule(benchmark::State &state)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    setTicks(l->grid, Ticks::Half);
    for (auto _ : state)
        keep(ui::TotalizaSelecao(l->grid, campos));
}

void totalsBare(benchmark::State &state)
{
    if (!ready(state))
        return;
    Plain &p = listed().plain;
    setTicks(p, Ticks::Half);
    for (auto _ : state)
        keep(bareTotals(p));
}

// "Selecionar Todos" without a grid filter, as the window does it: the list
// closed and opened again with `selecionar` = 1, its totals from the footers.
void searchAgainModule(benchmark::State &state)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    for (auto _ : state) {
        l->query.close();
        l->query.param(QStringLiteral("selecionar")).setAsInteger(1);
        l->query.open();
        keep({l->grid.footerValue(QStringLiteral("QUANTIDADE_ETIQUETA")), l->grid.footerValue(QStringLiteral("PESO"))});
    }
    if (l->query.rowCount() != int(listed().plain.ids.size()) || ui::ContaSelecionados(l->grid) != l->query.rowCount())
        state.SkipWithError("searching again did not list every row ticked");
}

void searchAgainRaw(benchmark::State &state)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    l->query.param(QStringLiteral("selecionar")).setAsInteger(1);   // the statement the module runs
    qint64 rows = 0;
    for (auto _ : state)
        rows = bench::rawFetch(l->query);
    state.counters["rows"] = double(rows);
}

// --- the grid's filter drop-down and typed conditions

const QString etiqueta = QStringLiteral("NUMERO_CAIXA");

// The drop-down the first time after a search (the warehouse listed again,
// untimed, before each opening: nothing collated yet), or opened again (the
// column's texts already collated).
void dropDown(benchmark::State &state, bool afterSearch)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    bench::pressFilterButton(l->grid, etiqueta);
    bench::closePopup();
    for (auto _ : state) {
        state.PauseTiming();
        if (afterSearch) {
            l->search(wholeWarehouse(), 2);
            QApplication::processEvents();
        }
        state.ResumeTiming();
        bench::pressFilterButton(l->grid, etiqueta);
        state.PauseTiming();
        bench::closePopup();
        state.ResumeTiming();
    }
}

// Typing in the drop-down's search box: one more digit, then one less.
void keystroke(benchmark::State &state)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    bench::pressFilterButton(l->grid, etiqueta);
    auto *search = l->grid.findChild<QLineEdit *>(QStringLiteral("filterSearch"));
    if (!search) {
        state.SkipWithError("the drop-down has no search box");
        return;
    }
    const QString texts[] = {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("12")};
    int k = 0;
    for (auto _ : state)
        search->setText(texts[k++ % 4]);
    bench::closePopup();
}

// A typed condition on the whole warehouse, cleared untimed.
void condition(benchmark::State &state, const QString &field, const ui::FilterCondition &condition)
{
    bench::LabelList *l = ready(state);
    if (!l)
        return;
    for (auto _ : state) {
        l->grid.setColumnCondition(field, condition);
        state.PauseTiming();
        l->grid.clearFilters();
        state.ResumeTiming();
    }
}

void registerAll()
{
    const auto add = [](const std::string &name, std::function<void(benchmark::State &)> fn) {
        return bench::add("selection/" + name, std::move(fn))->Unit(benchmark::kMillisecond);
    };
    add("select all/module", [](benchmark::State &s) { markModule(s, true); });
    add("select all/bare loop", [](benchmark::State &s) { markBare(s, true); });
    add("untick all/module", [](benchmark::State &s) { markModule(s, false); });
    add("untick all/bare loop", [](benchmark::State &s) { markBare(s, false); });
    add("invert/module", invertModule);
    add("invert/bare loop", invertBare);
    add("totals/module", totalsModule);
    add("totals/bare loop", totalsBare);
    // Seconds each, mostly the server's on PostgreSQL: one per repetition
    // (google benchmark would count iterations by this process's CPU time).
    add("select all by search again/module", searchAgainModule)->Iterations(1);
    add("select all by search again/raw", searchAgainRaw)->Iterations(1);
    // A search per opening, seconds on PostgreSQL: three openings per repetition.
    add("filter drop-down of 212,702 label numbers/first after a search", [](benchmark::State &s) { dropDown(s, true); })
        ->Iterations(3);
    add("filter drop-down of 212,702 label numbers/again", [](benchmark::State &s) { dropDown(s, false); });
    add("filter drop-down of 212,702 label numbers/keystroke", keystroke);
    using ui::FilterCondition;
    using ui::FilterKind;
    add("condition/text contains", [](benchmark::State &s) {
        condition(s, QStringLiteral("DESCRICAO_PRODUTO"), {FilterKind::Contains, QStringLiteral("bovina"), {}});
    });
    add("condition/number between", [](benchmark::State &s) {
        condition(s, QStringLiteral("PESO"), {FilterKind::Between, 10.0, 20.0});
    });
    add("condition/date from a day", [](benchmark::State &s) {
        condition(s, QStringLiteral("DATA_PRODUCAO"), {FilterKind::AtLeast, QDate(2025, 6, 1), {}});
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Each routine is held to 50 ms on the whole warehouse; the ratio says
    // what it costs over the bare work.
    return bench::runPlantBenchmarks(
        argc, argv, registerAll,
        {
            {"select all (tick every row shown)", "selection/select all/module", "selection/select all/bare loop", 0,
             "", "", 0.050},
            {"untick all", "selection/untick all/module", "selection/untick all/bare loop", 0, "", "", 0.050},
            {"invert the ticks", "selection/invert/module", "selection/invert/bare loop", 0, "", "", 0.050},
            {"totals of the ticked rows", "selection/totals/module", "selection/totals/bare loop", 0, "", "", 0.050},
            {"select all by searching again", "selection/select all by search again/module",
             "selection/select all by search again/raw", 0},
        });
}
