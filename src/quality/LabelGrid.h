#pragma once

// The columns of the labels tab's grid (cxGridLoteEntrada) over the label
// query, in the window's order: the tick, the visible columns with their
// widths, formats and footers, and the hidden identifiers.

#include "ui/grid/DataGrid.h"

#include <vector>

namespace orbex::quality {

std::vector<ui::GridColumn> labelGridColumns();

} // namespace orbex::quality
