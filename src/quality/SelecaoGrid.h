#pragma once

// Tick selection and its totals over a tab's grid (labels, blocked documents,
// returns). The tick lives in the grid's tick column (SELECIONADO, 1 ticked);
// each tab names the identifier, quantity and weight fields of its rows.
//
// Totals follow the rows the grid shows, in display order. A ticked row is
// counted when its identifier differs from that of the last row counted, so
// a label or block that fills several consecutive rows counts once while
// repeated rows that are not adjacent count each time.
//
// The routines that change ticks do it inside one DataGrid::UpdateLock and
// read fields by column index: "Selecionar Todos" on 200,000 rows is one
// repaint and one tickChanged(-1), not one per row.

#include "ui/grid/DataGrid.h"

#include <QString>

class QLabel;

namespace orbex::quality {

struct CamposSelecao {
    QString id, quantidade, peso;   // labels: ID_LOTE_ENTRADA, QUANTIDADE_ETIQUETA, PESO
};

struct TotaisSelecao {
    double quantidade = 0, peso = 0;
};

// The rows shown that are ticked.
int ContaSelecionados(const ui::DataGrid &grid);

// The totals of the ticked rows shown (the window's TotalizarSelecao).
TotaisSelecao TotalizaSelecao(const ui::DataGrid &grid, const CamposSelecao &campos);

// Ticks (marcar) or unticks every row shown - the selection routine of a
// grid with a filter - and returns the totals of the rows shown that end
// ticked. The cursor ends on the last row shown, where the walk ends.
TotaisSelecao MarcaLinhasVisiveis(ui::DataGrid &grid, bool marcar, const CamposSelecao &campos);

// Inverts the ticks.
// - Without a grid filter: every row of the query; the totals are the sums
//   of quantity and weight of the rows now ticked, and the cursor returns to
//   the query's first row.
// - With a filter: the rows shown; the quantity total counts the rows now
//   ticked (1 each, not their quantity), the weight total sums their weight;
//   the cursor ends on the last row shown.
// Neither branch applies the identifier rule of TotalizaSelecao.
TotaisSelecao InverteSelecao(ui::DataGrid &grid, const CamposSelecao &campos);

// Shows the totals: quantity "###,###,##0.00", weight "###,###,##0.000" in
// the workstation's separators ("3,00", "12,500" in pt_BR). A null label is
// left out.
void MostraTotais(QLabel *quantidade, QLabel *peso, const TotaisSelecao &totais);

} // namespace orbex::quality
