// The labels tab's searches on the 1,000,000-label plant, each the module's
// way against the raw engine running the same statement:
//  - a production month of one warehouse (about 20,000 rows) and of one
//    company (about 45,000): filter blocks, binding, Query::open and the
//    rows ready in the window's grid model; the warehouse's plan must read
//    the labels through the warehouse and production-date index (the filter
//    blocks reach it through the label row's view); the company's month, four
//    warehouses, through that index on SQLite and through the day-first
//    index LOTE_ENTRADA_PRODUCAO_ALMOX on PostgreSQL;
//  - the label query by label number and by pallet, and the label field's
//    lookup (a label number, "P" + a pallet number): each plan must read the
//    labels through the label-number or the pallet index;
//  - the cost follows the rows: the months and the lookups' statements on the
//    plant with ten times the block history (same labels, more blocks and
//    releases: QC_BENCH_SQLITE_HISTORY / QC_BENCH_PG_HISTORY) against the
//    same on the plant;
//  - the engines compared: on the PostgreSQL run, the module's months on the
//    SQLite plant (QC_BENCH_SQLITE) side by side with its own.
// The months' cases run fifteen short repetitions each (bench::compared), so
// that a slow stretch of the machine cannot decide a ratio.
// Run: qc_bench_search --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "LabelList.h"
#include "RawFetch.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "quality/data/LabelSearch.h"

#include <memory>

using namespace orbex;
using quality::LabelFilters;

namespace {

// A label of the plant that the lookup finds: active, on a pallet, in the middle of the table.
struct SampleLabel {
    QString numero;
    qint64 pallet = 0;
};

SampleLabel sampleLabel()
{
    db::Query query(bench::plant().db);
    query.setText(QStringLiteral(
        "SELECT NUMERO_CAIXA, ID_PALLET FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA >= 500000 AND CANCELADO = 0 "
        "AND EXPEDIDO = 0 AND ID_PALLET IS NOT NULL ORDER BY ID_LOTE_ENTRADA LIMIT 1"));
    query.open();
    if (query.isEmpty())
        throw std::runtime_error("the plant has no active label on a pallet");
    return {query.value(0, 0).toString(), qint64(query.asFloat(0, 1))};
}

LabelFilters monthOf(double almoxarifado)
{
    LabelFilters f;
    f.empresa = 1;
    f.almoxarifado = almoxarifado;
    f.dataProducao = quality::DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    f.etiquetasAtivas = false;   // every box of the month, shipped ones included
    return f;
}

LabelFilters byLabelNumber(const SampleLabel &label)
{
    LabelFilters f;
    f.etiqueta = label.numero;
    return f;
}

LabelFilters byPallet(const SampleLabel &label)
{
    LabelFilters f;
    f.pallet = double(label.pallet);
    return f;
}

void searchRaw(benchmark::State &state, const LabelFilters &filters, db::Database *plant = nullptr)
{
    bench::LabelList &l = bench::labelList(plant);
    l.search(filters);   // composes the same text with the same values
    qint64 rows = 0;
    for (auto _ : state)
        rows = bench::rawFetch(l.query);
    state.counters["rows"] = double(rows);
}

// The label field's lookup statement composed as LocalizaEtiqueta composes it.
std::unique_ptr<db::Query> lookupStatement(const QString &fieldText, db::Database *plant = nullptr)
{
    auto query = std::make_unique<db::Query>(plant ? plant : bench::plant().db);
    query->setText(sqlResource(QStringLiteral(":/quality/Q_LocalizaEtiqueta.sql")));
    if (fieldText.startsWith(QLatin1Char('P'))) {
        AtivaFiltros(*query, {QStringLiteral("P_ETIQUETA")}, false);
        query->param(QStringLiteral("ID_PALLET")).setAsString(fieldText.mid(1));
    } else {
        AtivaFiltros(*query, {QStringLiteral("P_PALLET")}, false);
        query->param(QStringLiteral("NUMERO_CAIXA")).setAsString(fieldText);
    }
    return query;
}

// Fails the case unless the engine's plan reads LOTE_ENTRADA through `index`.
bool usesIndex(benchmark::State &state, const db::Query &query, const QString &index)
{
    const QString plan = bench::rawPlan(query);
    if (plan.contains(index, Qt::CaseInsensitive))
        return true;
    state.SkipWithError(("the plan does not use " + index + ":\n" + plan).toStdString().c_str());
    return false;
}

void searchModule(benchmark::State &state, const LabelFilters &filters, qint64 minRows, qint64 maxRows,
                  const QString &index = {}, db::Database *plant = nullptr)
{
    bench::LabelList &l = bench::labelList(plant);
    if (!index.isEmpty()) {
        l.search(filters);
        if (!usesIndex(state, l.query, index))
            return;
    }
    for (auto _ : state)
        l.search(filters);
    const qint64 rows = l.query.rowCount();
    state.counters["rows"] = double(rows);
    if (rows < minRows || rows > maxRows)
        state.SkipWithError(("the search returned " + std::to_string(rows) + " rows, not " + std::to_string(minRows)
                             + " to " + std::to_string(maxRows))
                                .c_str());
}

void lookupModule(benchmark::State &state, const QString &fieldText, const QString &index)
{
    if (!usesIndex(state, *lookupStatement(fieldText), index))
        return;
    bool found = false;
    for (auto _ : state)
        found = quality::LocalizaEtiqueta(fieldText).has_value();
    if (!found)
        state.SkipWithError("the lookup found nothing");
}

void lookupRaw(benchmark::State &state, const QString &fieldText, db::Database *plant = nullptr)
{
    const std::unique_ptr<db::Query> query = lookupStatement(fieldText, plant);
    for (auto _ : state)
        bench::rawFetch(*query);
}

// The months' searches through the module on another plant of the run: "search warehouse month, <plant>/module"...
void addMonthsOn(const std::string &plantName, db::Database *plant, const LabelFilters &warehouse,
                 const LabelFilters &company)
{
    bench::compared(bench::add("search warehouse month, " + plantName + "/module", [warehouse, plant](benchmark::State &s) {
        searchModule(s, warehouse, 15000, 50000, {}, plant);
    }));
    bench::compared(bench::add("search company month, " + plantName + "/module", [company, plant](benchmark::State &s) {
        searchModule(s, company, 20000, 50000, {}, plant);
    }));
}

void registerAll()
{
    const LabelFilters warehouse = monthOf(101);
    const QString monthIndex = QStringLiteral("LOTE_ENTRADA_ALMOX_PRODUCAO");
    bench::compared(bench::add("search warehouse month/module", [warehouse, monthIndex](benchmark::State &s) {
        searchModule(s, warehouse, 15000, 50000, monthIndex);
    }));
    bench::compared(
        bench::add("search warehouse month/raw", [warehouse](benchmark::State &s) { searchRaw(s, warehouse); }));
    const LabelFilters company = monthOf(0);
    // A company's warehouses: SQLite loops over them through the warehouse index, PostgreSQL reads the
    // period by day first and keeps the company's warehouses from that index.
    const QString companyIndex = bench::plant().db->engine() == db::Engine::PostgreSQL
                                     ? QStringLiteral("LOTE_ENTRADA_PRODUCAO_ALMOX")
                                     : monthIndex;
    bench::compared(bench::add("search company month/module", [company, companyIndex](benchmark::State &s) {
        searchModule(s, company, 20000, 50000, companyIndex);
    }));
    bench::compared(bench::add("search company month/raw", [company](benchmark::State &s) { searchRaw(s, company); }));

    const SampleLabel label = sampleLabel();
    const LabelFilters number = byLabelNumber(label);
    bench::add("search label number/module", [number](benchmark::State &s) {
        searchModule(s, number, 1, 1, QStringLiteral("LOTE_ENTRADA_NUMERO_CAIXA"));
    })
        ->Unit(benchmark::kMillisecond);
    bench::add("search label number/raw", [number](benchmark::State &s) { searchRaw(s, number); })
        ->Unit(benchmark::kMillisecond);

    const LabelFilters pallet = byPallet(label);
    bench::add("search pallet/module", [pallet](benchmark::State &s) {
        searchModule(s, pallet, 1, 1000, QStringLiteral("LOTE_ENTRADA_PALLET"));
    })
        ->Unit(benchmark::kMillisecond);
    bench::add("search pallet/raw", [pallet](benchmark::State &s) { searchRaw(s, pallet); })
        ->Unit(benchmark::kMillisecond);

    const QString palletText = QStringLiteral("P") + QString::number(label.pallet);
    bench::add("lookup label number/module", [label](benchmark::State &s) {
        lookupModule(s, label.numero, QStringLiteral("LOTE_ENTRADA_NUMERO_CAIXA"));
    })->Unit(benchmark::kMicrosecond);
    bench::add("lookup label number/raw", [label](benchmark::State &s) { lookupRaw(s, label.numero); })
        ->Unit(benchmark::kMicrosecond);
    bench::add("lookup pallet/module", [palletText](benchmark::State &s) {
        lookupModule(s, palletText, QStringLiteral("LOTE_ENTRADA_PALLET"));
    })->Unit(benchmark::kMicrosecond);
    bench::add("lookup pallet/raw", [palletText](benchmark::State &s) { lookupRaw(s, palletText); })
        ->Unit(benchmark::kMicrosecond);

    // The same searches and lookups on the plant with ten times the block history: the same labels, so the
    // same rows and the same sample label.
    if (db::Database *history = bench::historyPlant()) {
        addMonthsOn("10x block history", history, warehouse, company);
        bench::add("lookup label number, 10x block history/raw",
                   [label, history](benchmark::State &s) { lookupRaw(s, label.numero, history); })
            ->Unit(benchmark::kMicrosecond);
        bench::add("lookup pallet, 10x block history/raw",
                   [palletText, history](benchmark::State &s) { lookupRaw(s, palletText, history); })
            ->Unit(benchmark::kMicrosecond);
    }
    // The engines compared: the PostgreSQL run's months on the SQLite plant, measured beside its own.
    db::Database *sqlite = bench::sqlitePlant();
    if (sqlite && sqlite != bench::plant().db)
        addMonthsOn("SQLite plant", sqlite, warehouse, company);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runPlantBenchmarks(argc, argv, registerAll,
                                     {
                                         {"search, a month of a warehouse", "search warehouse month/module",
                                          "search warehouse month/raw", 1.25},
                                         {"search, a month of a company", "search company month/module",
                                          "search company month/raw", 1.25},
                                         {"search by label number", "search label number/module", "search label number/raw", 0},
                                         {"search by pallet", "search pallet/module", "search pallet/raw", 0},
                                         {"lookup by label number", "lookup label number/module", "lookup label number/raw", 0},
                                         {"lookup by pallet", "lookup pallet/module", "lookup pallet/raw", 0},
                                         {"search, a month of a warehouse, 10x block history against the plant",
                                          "search warehouse month, 10x block history/module",
                                          "search warehouse month/module", 1.2},
                                         {"search, a month of a company, 10x block history against the plant",
                                          "search company month, 10x block history/module",
                                          "search company month/module", 1.2},
                                         {"lookup's statement by label number, 10x block history against the plant",
                                          "lookup label number, 10x block history/raw", "lookup label number/raw", 1.2},
                                         {"lookup's statement by pallet, 10x block history against the plant",
                                          "lookup pallet, 10x block history/raw", "lookup pallet/raw", 1.2},
                                         {"search, a month of a warehouse, PostgreSQL against SQLite",
                                          "search warehouse month/module", "search warehouse month, SQLite plant/module",
                                          1.5},
                                         {"search, a month of a company, PostgreSQL against SQLite",
                                          "search company month/module", "search company month, SQLite plant/module",
                                          1.5},
                                     });
}
