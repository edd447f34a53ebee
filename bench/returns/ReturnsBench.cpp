// The returns tab on the 1,000,000-label plant: the tab's search with
// "Todos", listing every return block of company 1 (pending and analysed):
// filter block, binding, Query::open and the rows ready in the tab's grid
// model, against the raw engine running the same statement. The plan must
// start from the company's return blocks (their partial index) and count and
// weigh each block through its own history rows (the block's index), reading
// the labels by their key: never a scan of the blocks, the history or the
// labels, so that the list costs what it lists however long the history;
// the same statement on the plant with ten times the block history is held
// against the plant.
// Run: qc_bench_returns --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "RawFetch.h"
#include "TabListCases.h"

#include "db/Query.h"
#include "quality/AbaDevolucoes.h"
#include "quality/data/Devolucoes.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QRegularExpression>

using namespace orbex;

namespace {


// The tab's list as the tab holds it: the query and the tab's grid over it (offscreen).
struct ListaDevolucoes {
    db::Query query;
    ui::DataGrid grid;
    quality::FiltrosDevolucoes filtros;

    explicit ListaDevolucoes(db::Database *plant) : query(plant)
    {
        quality::loadReturnsQuery(query);
        grid.setColumns(quality::AbaDevolucoes::colunas());
        grid.setQuery(&query);
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
        filtros.empresa = 1;
        filtros.situacao = quality::SituacaoDevolucao::Todos;
    }

    void localiza()
    {
        query.close();
        quality::AplicaFiltrosDevolucoes(query, filtros);
        query.open();
    }
};

ListaDevolucoes &lista() { return bench::tabList<ListaDevolucoes>(); }

// Fails the case unless the plan goes by index: the return blocks' partial
// index, the history by block, the labels by key, and no scan of any of them.
bool planoPorIndice(benchmark::State &state, const db::Query &query)
{
    const QString plan = bench::rawPlan(query);
    const bool indices = plan.contains(QStringLiteral("BLOQUEIO_LOTE_ENTRADA_DEVOLUCOES"), Qt::CaseInsensitive)
        && plan.contains(QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA_BLOQUEIO"), Qt::CaseInsensitive);
    static const QRegularExpression varredura(
        QStringLiteral("(SCAN (B|H|LE)\\b(?! USING)|Seq Scan on (lote_entrada|hist_bloqueio_lote_entrada|"
                       "bloqueio_lote_entrada))"),
        QRegularExpression::CaseInsensitiveOption);
    if (indices && !varredura.match(plan).hasMatch())
        return true;
    state.SkipWithError(("the plan does not read by index:\n" + plan).toStdString().c_str());
    return false;
}

void buscaModulo(benchmark::State &state)
{
    bench::tabSearchModule(state, lista(), planoPorIndice, 10, "return blocks");
}

void buscaRaw(benchmark::State &state) { bench::tabSearchRaw(state, lista()); }

void registerAll()
{
    bench::compared(bench::add("return blocks of a company/module", buscaModulo));
    bench::compared(bench::add("return blocks of a company/raw", buscaRaw));
    bench::addTabSearchOnHistory<ListaDevolucoes>("return blocks of a company");
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runPlantBenchmarks(argc, argv, registerAll,
                                     {
                                         {"returns, every return block of a company (Todos)",
                                          "return blocks of a company/module", "return blocks of a company/raw", 1.25},
                                         {"returns' list, 10x block history against the plant",
                                          "return blocks of a company, 10x block history/raw",
                                          "return blocks of a company/raw", 1.2},
                                     });
}
