/*
 * Turns a list of column descriptions into a read-only grid over the caller's query.
 */
#include "inquiry/ListaConsulta.h"

#include <QHeaderView>
#include <QTableView>

namespace orbex::inquiry {

void montaListaConsulta(ui::DataGrid &grade, db::Query *query, const std::vector<ColunaConsulta> &colunas)
{
    std::vector<ui::GridColumn> definicao;
    for (const ColunaConsulta &c : colunas) {
        // Titles are decoded as UTF-8, field names as Latin-1.
        ui::GridColumn coluna = ui::GridColumn::of(QString::fromUtf8(c.titulo), QString::fromLatin1(c.campo))
                                    .withWidth(c.largura)
                                    .centredTitle();
        // A null mask makes no format call, so the column keeps the grid's own format.
        if (c.mascara)
            coluna.format(QString::fromLatin1(c.mascara));
        definicao.push_back(coluna);
    }
    grade.setQuery(query);
    grade.setColumns(std::move(definicao));
    grade.setColumnsFitWidth(true);
    grade.view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace orbex::inquiry
