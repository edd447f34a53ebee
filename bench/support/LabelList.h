#pragma once

// The labels tab's list as the window holds it: the label query and the
// window's grid over it (shown offscreen), searched the way "&Localizar"
// searches once the window has validated its filters.

#include "db/Query.h"
#include "quality/data/LabelSearch.h"
#include "ui/grid/DataGrid.h"

namespace orbex::bench {

struct LabelList {
    db::Query query;
    ui::DataGrid grid;
    int ativaBloqueioDevolucao = 0;

    // On `database` (a plant of the run); the return-blocking switch is company 1's of the run's plant, which
    // every plant of one seed shares.
    explicit LabelList(db::Database *database);
    // The list closed, the filter blocks switched and bound (situacao: 0 free, 1 blocked, 2 all), the list
    // opened; the grid's model follows the query's signals.
    void search(const quality::LabelFilters &filters, int situacao = 2);
};

// One list per plant for the run (the run's own plant by default), freed at its end.
LabelList &labelList(db::Database *database = nullptr);

} // namespace orbex::bench
