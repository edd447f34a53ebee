#include "LabelList.h"

#include "BenchPlant.h"
#include "quality/LabelGrid.h"

#include <QApplication>

namespace orbex::bench {

LabelList::LabelList() : query(plant().db)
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
    query.close();
    quality::AplicaFiltrosEtiquetas(query, filters);
    quality::bindLabelSearchState(query, situacao, 0, ativaBloqueioDevolucao);
    query.open();
}

LabelList &labelList()
{
    static LabelList *instance = [] {
        auto *list = new LabelList;
        atTeardown([list] { delete list; });
        return list;
    }();
    return *instance;
}

} // namespace orbex::bench
