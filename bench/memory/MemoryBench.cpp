// The memory the labels tab takes for a whole warehouse (company 1,
// warehouse 101, shipped boxes included: 212,702 of its 215,391 boxes, the
// company's return-blocking rule leaving out the rest): the peak
// resident growth while the list is searched and shown in the window's grid,
// against the raw bytes of the values listed (8 per number, date or
// date-time, the UTF-8 length of a text, nothing for a null).
// Its own binary, one case, so that no earlier case's memory blurs the peak;
// the statement and the engine's caches are warmed first, and the memory they
// freed is handed back to the system before the measure.
// Run: qc_bench_memory --engine=sqlite|postgres (./dev bench runs both).

#include "BenchPlant.h"
#include "LabelList.h"
#include "RawFetch.h"

#include "quality/data/LabelSearch.h"

#include <malloc.h>

using namespace orbex;

namespace {

quality::LabelFilters warehouseOf(double empresa, std::optional<quality::DateRange> producao = {})
{
    quality::LabelFilters f;
    f.empresa = empresa;
    f.almoxarifado = 101;
    f.dataProducao = producao;
    f.etiquetasAtivas = false;   // shipped and cancelled boxes too
    return f;
}

// The values' own size, as the engine would hand them over at the least.
qint64 rawBytes(const db::Query &query)
{
    qint64 bytes = 0;
    for (int c = 0; c < query.fieldCount(); ++c) {
        const bool text = query.field(c).type == db::FieldType::String;
        for (int row = 0; row < query.rowCount(); ++row) {
            if (query.isNull(row, c))
                continue;
            bytes += text ? query.value(row, c).toString().toUtf8().size() : 8;
        }
    }
    return bytes;
}

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void loaded(benchmark::State &state)
{
    bench::LabelList &l = bench::labelList();
    // Warm-up: a month of the warehouse (the code paths, the grid's first
    // rows), the big search's statement compiled on an empty company, and
    // the big statement fetched raw once (the engine's page cache grows).
    l.search(warehouseOf(1, quality::DateRange{QDate(2025, 3, 1), QDate(2025, 3, 31)}));
    l.search(warehouseOf(2));   // warehouse 101 is company 1's: the same statement, no rows
    l.query.close();
    quality::AplicaFiltrosEtiquetas(l.query, warehouseOf(1));
    bench::rawFetch(l.query);
    l.query.close();
    malloc_trim(0);

    const qint64 residentBefore = bench::residentBytes();
    const qint64 heapBefore = heapInUse();
    bench::resetPeakResident();
    for (auto _ : state)
        l.search(warehouseOf(1));
    const qint64 peak = bench::peakResidentBytes() - residentBefore;
    const qint64 kept = bench::residentBytes() - residentBefore;
    const qint64 heapKept = heapInUse() - heapBefore;

    const int rows = l.query.rowCount();
    if (rows < 200000 || rows > 250000) {
        state.SkipWithError(("the warehouse lists " + std::to_string(rows) + " rows, not 200,000 to 250,000").c_str());
        return;
    }
    state.counters["rows"] = rows;
    state.counters["peak_bytes"] = double(peak);
    state.counters["kept_bytes"] = double(kept);          // resident after the search, the rows shown
    state.counters["heap_kept_bytes"] = double(heapKept); // malloc's bytes in use after it (large columns are pages of their own, outside malloc)
    state.counters["raw_bytes"] = double(rawBytes(l.query));
}

void registerAll()
{
    bench::add("memory/module", loaded)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    // The peak over the values' raw bytes: the columns, the grid's model and
    // the engine's side while the rows are converted.
    return bench::runPlantBenchmarks(argc, argv, registerAll,
                                     {
                                         {"memory, warehouse 101 listed (212,702 rows) vs the raw bytes of its values",
                                          "memory/module", "memory/module", 2.5, "peak_bytes", "raw_bytes"},
                                     });
}
