#pragma once

// The plant a benchmark binary measures: one engine per run (--engine=sqlite
// or --engine=postgres), its 1,000,000-label database named by the
// environment (QC_BENCH_SQLITE: the file; QC_BENCH_PG: a libpq connection
// string), logged in as the module's "Data_Base" with the server's session
// set-up. `./dev bench` seeds both and runs every plant benchmark once per
// engine.

#include "db/Database.h"
#include "db/Query.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbex::bench {

struct Plant {
    db::Engine engine;
    QString engineName;   // "SQLite" / "PostgreSQL"
    db::Database *db = nullptr;
};

// The plant of this run (valid inside benchmarks).
Plant &plant();

// Plants the run compares its own with, opened beside it when the
// environment names them (nullptr otherwise): the plant of the same engine
// with ten times the block history (QC_BENCH_SQLITE_HISTORY /
// QC_BENCH_PG_HISTORY: the same labels, more blocks and releases), and the
// SQLite plant (QC_BENCH_SQLITE; on the SQLite run, the run's own plant), so
// that a PostgreSQL run measures the same search on both engines side by side.
db::Database *historyPlant();
db::Database *sqlitePlant();

// A ratio the run reports at its end: the median of `measured` over the
// median of `baseline` (benchmark names without the engine prefix), and the
// target it is held to (0: reported only).
// A ratio of counters instead of times when `counter` is set: the measured
// benchmark's counter `counter` over the baseline benchmark's `baselineCounter`
// (the baseline may be the measured benchmark itself).
// `maxSeconds` (0: none) holds the measured median to an absolute limit as well.
struct Ratio {
    std::string title, measured, baseline;
    double target = 0;
    std::string counter = {}, baselineCounter = {};
    double maxSeconds = 0;
};

// Registers `fn` under "<engine>/<name>" (so both engines' reports name the
// same cases alike).
benchmark::internal::Benchmark *add(const std::string &name, std::function<void(benchmark::State &)> fn);

// A case compared with its baseline: in `unit` of real time, over fifteen
// short repetitions (0.2 s each) randomly interleaved with the other cases',
// so that its median holds on a machine whose speed drifts for seconds at a
// time (five repetitions of half a second let one slow stretch decide a ratio).
benchmark::internal::Benchmark *compared(benchmark::internal::Benchmark *b,
                                         benchmark::TimeUnit unit = benchmark::kMillisecond);

// Runs `fn` at the end of the run, before the connection and the
// application go (the cases' windows and queries are freed there; last
// registered, first run).
void atTeardown(std::function<void()> fn);

// The whole run: Qt application (offscreen unless a platform is given), the
// plant from --engine and the environment, `registerAll` (which calls add()),
// the benchmarks with google benchmark's options, then the ratio table.
// Repetitions default to 5 with random interleaving, so that a case and its
// baseline are measured side by side in one run and the report shows median
// and spread.
// `phases`, when given, are filters run one after the other (each phase's
// cases interleaved among themselves): cases that write on the plant run
// after the ones that only read it, unless the command line names a filter.
int runPlantBenchmarks(int argc, char **argv, const std::function<void()> &registerAll,
                       const std::vector<Ratio> &ratios, const std::vector<std::string> &phases = {});

// True when this run measures the SQLite plant.
bool sqlite();
// A statement of the plant with `text` (not yet run).
std::unique_ptr<db::Query> statement(const QString &text);
// The first column of the first row of `text`, as an integer; throws
// std::runtime_error when there is none.
qint64 scalar(const QString &text);

// Process memory in bytes: the resident set now, and the peak since the last
// resetPeakResident() (Linux /proc).
qint64 residentBytes();
qint64 peakResidentBytes();
void resetPeakResident();

} // namespace orbex::bench
