/*
 * Runs benchmark cases against a SQLite or PostgreSQL plant and then prints a table of measured
 * cases against their baselines. runPlantBenchmarks drives it: it picks the engine, opens the
 * connections, publishes them through file-level pointers, and only then calls registerAll, so
 * that cases and the query helpers can use them. The reporter stores figures by case name while
 * google benchmark runs, and the table looks them up by those same names. The connections are
 * locals of runPlantBenchmarks, so whatever a case keeps alive on them has to be released through
 * atTeardown, whose list runs before they close.
 */
#include "BenchPlant.h"

#include "server/Session.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace orbex::bench {

namespace {

// Filled in two steps by runPlantBenchmarks: engine and name while the options are read, db once
// the connection is open. The three globals own nothing, and their pointers hold only until that
// function returns.
Plant g_plant;
db::Database *g_historyPlant = nullptr;
db::Database *g_sqlitePlant = nullptr;

// The console report, plus the medians (or the single run) of every case,
// for the ratio table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double seconds = 0, spread = 0;   // median; coefficient of variation of the repetitions
        std::map<std::string, double> counters;
    };
    // Keyed by the registered name, engine prefix included, such as "SQLite/startup/host
    // screenshot". Entries build up over successive RunSpecifiedBenchmarks calls, so one table
    // covers all the phases.
    std::map<std::string, Figure> figures;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A run that failed records no figure; a case left without any has its row dropped by
            // print().
            if (run.error_occurred)
                continue;
            // The registered name: ->Iterations(), ->Repetitions() or
            // ->UseRealTime() add "/iterations:2"... to the full one.
            const std::string name = run.run_name.function_name
                                     + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // With one repetition google benchmark makes no aggregates, so the plain run stands in
            // for the median. Plain runs of a repeated case match neither branch below and are not
            // recorded.
            const bool single = run.aggregate_name.empty() && run.repetitions <= 1;
            Figure &figure = figures[name];
            // The adjusted time is per iteration and in the case's own unit; dividing by the
            // unit's multiplier brings it back to seconds, so cases in different units compare.
            // For example 50 in milliseconds gives 50 / 1000 = 0.05.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (single || run.aggregate_name == "median") {
                figure.seconds = seconds;
                for (const auto &[key, counter] : run.counters)
                    figure.counters[key] = counter.value;
            } else if (run.aggregate_name == "cv") {
                figure.spread = run.real_accumulated_time;   // a fraction, not a time
            }
        }
    }

    void print(const std::vector<Ratio> &ratios) const
    {
        if (ratios.empty())
            return;
        // Ratio names carry no engine, while add() registers them with one; the prefix has to be
        // built the same way here or no row is found.
        const std::string prefix = g_plant.engineName.toStdString() + "/";
        std::printf("\nRatios on %s (medians measured side by side in this run):\n", prefix.c_str());
        std::printf("| case | measured | baseline | ratio | target |\n|---|---:|---:|---:|---:|\n");
        for (const Ratio &ratio : ratios) {
            const auto measured = figures.find(prefix + ratio.measured);
            const auto baseline = figures.find(prefix + ratio.baseline);
            if (measured == figures.end() || baseline == figures.end())
                continue;   // filtered out of this run
            double a = measured->second.seconds, b = baseline->second.seconds;
            std::string left, right;
            char text[64];
            // A ratio that names a counter compares two counters as megabytes (1e6 bytes) instead
            // of times. The two sides may use different counters, and one that a case did not
            // report reads as 0.
            if (!ratio.counter.empty()) {
                a = value(measured->second, ratio.counter);
                b = value(baseline->second, ratio.baselineCounter);
                std::snprintf(text, sizeof text, "%.1f MB", a / 1e6);
                left = text;
                std::snprintf(text, sizeof text, "%.1f MB", b / 1e6);
                right = text;
            } else {
                left = timeText(measured->second);
                right = timeText(baseline->second);
            }
            const double r = b > 0 ? a / b : 0;
            std::string target;
            // Both limits are optional and 0 means none. With target 1.5, maxSeconds 0.05 and
            // medians of 30 ms and 25 ms, r is 1.20 and the cell reads "<= 1.50x met; <= 50 ms
            // met".
            if (ratio.target > 0) {
                std::snprintf(text, sizeof text, "<= %.2fx %s", ratio.target, r <= ratio.target ? "met" : "MISSED");
                target = text;
            }
            if (ratio.maxSeconds > 0) {
                // The absolute limit is held against the measured case's time even when the row
                // compares counters.
                const double s = measured->second.seconds;
                std::snprintf(text, sizeof text, "%s<= %g ms %s", target.empty() ? "" : "; ", ratio.maxSeconds * 1e3,
                              s <= ratio.maxSeconds ? "met" : "MISSED");
                target += text;
            }
            if (target.empty())
                target = "-";
            std::printf("| %s | %s | %s | %.2fx | %s |\n", ratio.title.c_str(), left.c_str(), right.c_str(), r,
                        target.c_str());
        }
        std::fflush(stdout);
    }

private:
    static double value(const Figure &figure, const std::string &counter)
    {
        const auto it = figure.counters.find(counter);
        return it == figure.counters.end() ? 0 : it->second;
    }
    static std::string timeText(const Figure &figure)
    {
        // The unit follows the size: 0.0123 s prints as "12.3 ms", and a spread of 0.034 adds "
        // ±3%". A case run once has no spread and shows the time alone.
        char text[64];
        const double s = figure.seconds;
        if (s >= 1)
            std::snprintf(text, sizeof text, "%.2f s", s);
        else if (s >= 1e-3)
            std::snprintf(text, sizeof text, "%.1f ms", s * 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f us", s * 1e6);
        std::string out = text;
        if (figure.spread > 0) {
            std::snprintf(text, sizeof text, " ±%.0f%%", figure.spread * 100);
            out += text;
        }
        return out;
    }
};

bool hasFlag(const std::vector<char *> &args, const char *name)
{
    // Compares only the start of each argument, so "--benchmark_filter" also finds
    // "--benchmark_filter=totals".
    for (char *a : args)
        if (std::strncmp(a, name, std::strlen(name)) == 0)
            return true;
    return false;
}

qint64 statusField(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The key includes its colon. A line "VmRSS: 12345 kB" leaves "12345 kB" after the key, and
    // the first word times 1024 gives 12,641,280 bytes. Without the file or the line the result is
    // 0.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace

Plant &plant() { return g_plant; }
db::Database *historyPlant() { return g_historyPlant; }
db::Database *sqlitePlant() { return g_sqlitePlant; }

namespace {

// A plant's connection (the session set-up included); SQLite would make an empty database of a missing file.
std::unique_ptr<db::Database> openPlant(const QString &name, db::Engine engine, const QString &location)
{
    if (engine == db::Engine::SQLite && !QFile::exists(location))
        throw std::runtime_error("no plant at " + location.toStdString());
    auto database = std::make_unique<db::Database>(name);
    if (engine == db::Engine::SQLite)
        database->setParams({QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + location});
    else
        database->setParams({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + location});
    database->open();
    return database;
}

} // namespace

std::vector<std::function<void()>> &teardowns()
{
    // Local to the function so that it exists from the first use, whichever code asks first.
    static std::vector<std::function<void()>> list;
    return list;
}

benchmark::internal::Benchmark *compared(benchmark::internal::Benchmark *b, benchmark::TimeUnit unit)
{
    // Wall time sets the iteration count and the reported time, because work done by a database
    // server does not show in this process's CPU time. The 15 repetitions set here take precedence
    // over the command line's count.
    return b->Unit(unit)->UseRealTime()->MinTime(0.2)->Repetitions(15);
}

// Functions run in reverse order of registration, so something registered after what it depends on
// goes first.
void atTeardown(std::function<void()> fn) { teardowns().push_back(std::move(fn)); }

benchmark::internal::Benchmark *add(const std::string &name, std::function<void(benchmark::State &)> fn)
{
    // Reads the engine name at the time of the call, so it belongs inside registerAll; earlier the
    // prefix would be empty. The returned benchmark is owned by google benchmark and is there for
    // chaining settings.
    return benchmark::RegisterBenchmark((g_plant.engineName.toStdString() + "/" + name).c_str(),
                                        [fn = std::move(fn)](benchmark::State &state) { fn(state); });
}

qint64 residentBytes() { return statusField("VmRSS:"); }
// The highest resident size since the process started or since the last resetPeakResident(), so
// reset just before the stretch to be measured.
qint64 peakResidentBytes() { return statusField("VmHWM:"); }

void resetPeakResident()
{
    // "5" resets the peak resident set to the current one (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

int runPlantBenchmarks(int argc, char **argv, const std::function<void()> &registerAll,
                       const std::vector<Ratio> &ratios, const std::vector<std::string> &phases)
{
    // Has to be set before QApplication is constructed, which reads it; a platform already chosen
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // --engine is ours; the rest goes to google benchmark, with our defaults first.
    std::string engine;
    std::vector<char *> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--engine=", 9) == 0)
            engine = argv[i] + 9;
        else
            args.push_back(argv[i]);
    }
    // Writable arrays, since google benchmark takes char pointers that are not const, and static
    // so that they outlive the argument list.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!hasFlag(args, "--benchmark_repetitions"))
        args.insert(args.begin() + 1, repetitions);
    if (!hasFlag(args, "--benchmark_enable_random_interleaving"))
        args.insert(args.begin() + 1, interleave);
    if (!hasFlag(args, "--benchmark_report_aggregates_only"))
        args.insert(args.begin() + 1, aggregates);

    QString location;
    if (engine == "sqlite") {
        g_plant.engine = db::Engine::SQLite;
        g_plant.engineName = QStringLiteral("SQLite");
        location = qEnvironmentVariable("QC_BENCH_SQLITE");
    } else if (engine == "postgres") {
        g_plant.engine = db::Engine::PostgreSQL;
        g_plant.engineName = QStringLiteral("PostgreSQL");
        location = qEnvironmentVariable("QC_BENCH_PG");
    } else {
        std::fprintf(stderr, "usage: %s --engine=sqlite|postgres [benchmark options]\n"
                             "  the plant is QC_BENCH_SQLITE (a file) or QC_BENCH_PG (a connection string);\n"
                             "  ./dev bench seeds both and runs every benchmark on each\n", argv[0]);
        return 2;
    }
    if (location.isEmpty()) {
        std::fprintf(stderr, "%s: no plant for %s (set %s)\n", argv[0], engine.c_str(),
                     engine == "sqlite" ? "QC_BENCH_SQLITE" : "QC_BENCH_PG");
        return 2;
    }

    // Qt sees only the program name, so it does not interpret the benchmark options. QApplication
    // keeps a reference to this count, which must live as long as the application.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    server::installSessionSetup();
    // Declared after the application, so the connections are destroyed before it on every return
    // path.
    std::unique_ptr<db::Database> database, history, sqlite;
    const QString historyLocation =
        qEnvironmentVariable(g_plant.engine == db::Engine::SQLite ? "QC_BENCH_SQLITE_HISTORY" : "QC_BENCH_PG_HISTORY");
    const QString sqliteLocation = qEnvironmentVariable("QC_BENCH_SQLITE");
    try {
        database = openPlant(QStringLiteral("Data_Base"), g_plant.engine, location);
        if (!historyLocation.isEmpty())
            history = openPlant(QStringLiteral("Plant with ten times the block history"), g_plant.engine,
                                historyLocation);
        if (g_plant.engine == db::Engine::PostgreSQL && !sqliteLocation.isEmpty())
            sqlite = openPlant(QStringLiteral("SQLite plant"), db::Engine::SQLite, sqliteLocation);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 2;
    }
    g_plant.db = database.get();
    g_historyPlant = history.get();
    // On a SQLite run this is the main connection itself, not a second one. On PostgreSQL it is
    // null unless QC_BENCH_SQLITE is set, just as the history plant is null without its own
    // variable.
    g_sqlitePlant = g_plant.engine == db::Engine::SQLite ? database.get() : sqlite.get();

    const bool filtered = hasFlag(args, "--benchmark_filter");
    int benchArgc = int(args.size());
    // Removes the options it recognises and lowers benchArgc; what is left over is reported as an
    // error and ends the run with 1.
    benchmark::Initialize(&benchArgc, args.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, args.data()))
        return 1;
    registerAll();
    RatioReporter reporter;
    // Each phase is a name pattern run to its end before the next, so random interleaving mixes
    // cases only within a phase. A filter from the command line replaces the phases, because a
    // pattern passed in the call would override it.
    if (phases.empty() || filtered) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        for (const std::string &phase : phases)
            benchmark::RunSpecifiedBenchmarks(&reporter, phase);
    }
    reporter.print(ratios);
    benchmark::Shutdown();
    // Windows and queries of the cases go before the connection and the application.
    for (auto it = teardowns().rbegin(); it != teardowns().rend(); ++it)
        (*it)();
    teardowns().clear();
    return 0;
}

bool sqlite() { return plant().engine == db::Engine::SQLite; }

// Returns the query unopened, so the caller can still set parameters. The caller owns it and must
// let it go before the plant's connection closes.
std::unique_ptr<db::Query> statement(const QString &text)
{
    auto query = std::make_unique<db::Query>(plant().db);
    query->setText(text);
    return query;
}

qint64 scalar(const QString &text)
{
    const auto query = statement(text);
    query->open();
    // No row and a null both throw, so a missing value is not mistaken for 0. The cast below drops
    // any fraction: 12.7 becomes 12.
    if (query->isEmpty() || query->isNull(0, 0))
        throw std::runtime_error("no value from: " + text.left(120).toStdString());
    return qint64(query->asFloat(0, 0));
}

} // namespace orbex::bench
