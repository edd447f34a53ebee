/*
 * Keeps one shown grid per database and re-runs its label query on each search, so the window is
 * set up only at a database's first use.
 */
#include "LabelList.h"

#include "BenchPlant.h"
#include "quality/LabelGrid.h"

#include <QApplication>
#include <map>

namespace orbex::bench {

LabelList::LabelList(db::Database *database) : query(database)
{
    quality::loadLabelQuery(query);
    grid.setColumns(quality::labelGridColumns());
    grid.setQuery(&query);
    grid.resize(1200, 700);
    grid.show();
    QApplication::processEvents();
    ativaBloqueioDevolucao = quality::AtivaBloqueioDevolucao(1);
}

void LabelList::search(const quality::LabelFilters &filters, int situacao)
{
    // Closed first, since the next two calls set up the filters and values that open() runs with.
    query.close();
    quality::AplicaFiltrosEtiquetas(query, filters);
    quality::bindLabelSearchState(query, situacao, 0, ativaBloqueioDevolucao);
    query.open();
}

LabelList &labelList(db::Database *database)
{
    static std::map<db::Database *, LabelList *> lists;
    // Null and the run's own database give the same key, so both share one list.
    LabelList *&list = lists[database ? database : plant().db];
    if (!list) {
        list = new LabelList(database ? database : plant().db);
        atTeardown([list] { delete list; });
    }
    return *list;
}

} // namespace orbex::bench
