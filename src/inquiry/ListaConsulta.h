#pragma once

// The inquiry's small list windows (traceability, addressing): a read-only
// grid over one query, its columns sized to the window's width with centred
// titles.

#include "ui/grid/DataGrid.h"

#include <vector>

namespace orbex::inquiry {

struct ColunaConsulta {
    const char *titulo;
    const char *campo;
    int largura;
    const char *mascara = nullptr;
};

void montaListaConsulta(ui::DataGrid &grade, db::Query *query, const std::vector<ColunaConsulta> &colunas);

} // namespace orbex::inquiry
