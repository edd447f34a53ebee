#pragma once

// The two cases every tab's list benchmark measures: the tab's search through
// the module (its filters, Query::open, the rows in the tab's grid model) and
// the raw engine running the same text with the same values. A list is any
// type with a `query` and a `localiza()` that runs the tab's search.

#include "RawFetch.h"

#include "db/Query.h"

#include <benchmark/benchmark.h>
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

} // namespace orbex::bench
