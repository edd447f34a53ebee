// The blocked-documents tab on the 1,000,000-label plant:
//  - the tab's search listing every open block of company 1 (no other
//    filter): filter block, binding, Query::open and the rows ready in the
//    tab's grid model, against the raw engine running the same statement.
//    The plan must read the labels by their key, never by a scan (and, on
//    SQLite, start from the company's open blocks' index and reach their
//    history rows by the block's index; see planoPorIndice).
// Run: qc_bench_documents --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "RawFetch.h"

#include "db/Query.h"
#include "quality/AbaDocumentosBloqueados.h"
#include "quality/data/DocumentosBloqueados.h"
#include "ui/grid/DataGrid.h"

#include <QApplication>
#include <QRegularExpression>

using namespace orbex;

namespace {

// The tab's list as the tab holds it: the query and the tab's grid over it (offscreen).
struct ListaDocumentos {
    db::Query query;
    ui::DataGrid grid;
    quality::FiltrosDocumentos filtros;

    ListaDocumentos() : query(bench::plant().db)
    {
        quality::loadBlockedDocumentsQuery(query);
        grid.setColumns(quality::AbaDocumentosBloqueados::colunas());
        grid.setColumnsFitWidth(true);
        grid.setQuery(&query);
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
        filtros.empresa = 1;
        filtros.ativaBloqueioDevolucao = quality::AtivaBloqueioDevolucao(1);
    }

    void localiza()
    {
        query.close();
        quality::AplicaFiltrosDocumentos(query, filtros);
        query.open();
    }
};

ListaDocumentos &lista()
{
    static ListaDocumentos *instance = [] {
        auto *l = new ListaDocumentos;
        bench::atTeardown([l] { delete l; });
        return l;
    }();
    return *instance;
}

// Fails the case unless the plan reads the labels by their key and never
// scans them. SQLite must also start from the company's open blocks (their
// partial index) and reach the history through the block's index.
// PostgreSQL joins the block table (about a thousand rows) and the history
// (about 72,000: 1,439 pages) by hashing them whole, which it costs lower and
// which runs faster here than the index path (EXPLAIN ANALYZE with sequential
// scans and hash joins switched off: 531-548 ms against 336-390 ms): its plan
// is held to the labels' key only.
bool planoPorIndice(benchmark::State &state, const db::Query &query)
{
    const QString plan = bench::rawPlan(query);
    const bool sqlite = bench::plant().engine == db::Engine::SQLite;
    const bool etiquetasPorChave = plan.contains(sqlite ? QStringLiteral("SEARCH LE USING INTEGER PRIMARY KEY")
                                                        : QStringLiteral("Index Scan using lote_entrada_pkey on lote_entrada le"),
                                                 Qt::CaseInsensitive);
    const bool indices = !sqlite
        || (plan.contains(QStringLiteral("BLOQUEIO_LOTE_ENTRADA_ABERTOS"), Qt::CaseInsensitive)
            && plan.contains(QStringLiteral("HIST_BLOQUEIO_LOTE_ENTRADA_BLOQUEIO"), Qt::CaseInsensitive));
    static const QRegularExpression varredura(QStringLiteral("(SCAN LE\\b(?! USING)|Seq Scan on lote_entrada)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (etiquetasPorChave && indices && !varredura.match(plan).hasMatch())
        return true;
    state.SkipWithError(("the plan does not read by index:\n" + plan).toStdString().c_str());
    return false;
}

void buscaModulo(benchmark::State &state)
{
    ListaDocumentos &l = lista();
    l.localiza();
    if (!planoPorIndice(state, l.query))
        return;
    for (auto _ : state)
        l.localiza();
    state.counters["rows"] = double(l.query.rowCount());
    if (l.query.rowCount() < 10)
        state.SkipWithError("the company has fewer than 10 open blocks");
}

void buscaRaw(benchmark::State &state)
{
    ListaDocumentos &l = lista();
    l.localiza();   // the same text with the same values
    qint64 rows = 0;
    for (auto _ : state)
        rows = bench::rawFetch(l.query);
    state.counters["rows"] = double(rows);
}

void registerAll()
{
    bench::add("open blocks of a company/module", buscaModulo)->Unit(benchmark::kMillisecond);
    bench::add("open blocks of a company/raw", buscaRaw)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runPlantBenchmarks(argc, argv, registerAll,
                                     {
                                         {"blocked documents, every open block of a company",
                                          "open blocks of a company/module", "open blocks of a company/raw", 1.25},
                                     });
}
