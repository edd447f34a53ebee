#pragma once

// The columns of a grid of labels over the label row (the label query of the
// labels tab, the block's labels of the detail dialogs), in the windows'
// order: the tick, the visible columns with their widths, formats and
// footers, and the hidden identifiers. The tick, the product's code and
// description and the label number are frozen.

#include "ui/grid/DataGrid.h"

#include <vector>

namespace orbex::quality {

// Which list of labels a grid shows: the labels tab's (cxGridLoteEntrada), with the block's document number and
// the receiving-origin columns; or a block's labels (the detail dialogs' Grid_LoteEntrada), without them and with
// the history row's opinion hidden.
enum class LabelGridKind { LabelsTab, BlockLabels };

// withTick: SELECIONADO first, the one editable column.
std::vector<ui::GridColumn> labelGridColumns(bool withTick = true, LabelGridKind kind = LabelGridKind::LabelsTab);

} // namespace orbex::quality
