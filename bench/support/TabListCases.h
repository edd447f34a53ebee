#pragma once

// The cases every tab's list benchmark measures: the tab's search through
// the module (its filters, Query::open, the rows in the tab's grid model),
// the raw engine running the same text with the same values, and the same
// on the plant with ten times the block history. A list is any type made
// on a plant (`List(db::Database *)`) with a `query` and a `localiza()` that
// runs the tab's search.

#include "BenchPlant.h"
#include "RawFetch.h"

#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>

namespace orbex::bench {

// Fails the case unless `planByIndex` accepts the plan, or when the search
// lists fewer than `minRows` rows (`what` names them in the message).
template <class List, class PlanCheck>
void tabSearchModule(benchmark::State &state, List &list, PlanCheck planByIndex, qsizetype minRows,
                     const std::string &what)
{
    list.localiza();
    if (!planByIndex(state, list.query))
        return;
    for (auto _ : state)
        list.localiza();
    state.counters["rows"] = double(list.query.rowCount());
    if (list.query.rowCount() < minRows)
        state.SkipWithError(("the company has fewer than " + std::to_string(minRows) + " " + what).c_str());
}

template <class List>
void tabSearchRaw(benchmark::State &state, List &list)
{
    list.localiza();   // the same text with the same values
    qint64 rows = 0;
    for (auto _ : state)
        rows = rawFetch(list.query);
    state.counters["rows"] = double(rows);
}

// The tab's list on `plant` (the run's plant when null), made at its first
// use and freed at the end of the run.
template <class List>
List &tabList(db::Database *plant = nullptr)
{
    static std::map<db::Database *, std::unique_ptr<List>> lists;
    if (!plant)
        plant = bench::plant().db;
    std::unique_ptr<List> &list = lists[plant];
    if (!list) {
        list = std::make_unique<List>(plant);
        atTeardown([&list] { list.reset(); });
    }
    return *list;
}

// "<name>, 10x block history/raw": the raw case on the plant with ten times
// the block history, to hold against "<name>/raw" on the plant (a list costs
// what it lists, not the history kept). Nothing when the run has no such plant.
template <class List>
void addTabSearchOnHistory(const std::string &name)
{
    if (db::Database *history = historyPlant())
        compared(add(name + ", 10x block history/raw",
                     [history](benchmark::State &state) { tabSearchRaw(state, tabList<List>(history)); }));
}

} // namespace orbex::bench
