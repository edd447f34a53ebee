#pragma once

// Ticked lists: the tick selection of a grid and the totals of its ticked
// rows. The tick lives in the grid's tick column (SELECIONADO, 1 ticked) and
// never leaves the client; each list names the identifier, quantity and
// weight fields of its rows.
//
// Totals follow the rows the grid shows, in display order. With the rule
// UmaVezPorChave a ticked row is counted when its identifier differs from
// that of the last row counted, so a label or block that fills several
// consecutive rows counts once while repeated rows that are not adjacent
// count each time; with CadaLinha every ticked row counts.
//
// The routines that change ticks do it inside one DataGrid::UpdateLock and
// read fields by column index: "Selecionar Todos" on 200,000 rows is one
// repaint and one tickChanged(-1), not one per row.

#include "ui/grid/DataGrid.h"

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;

namespace orbex::ui {

struct CamposSelecao {
    QString id, quantidade, peso;   // labels: ID_LOTE_ENTRADA, QUANTIDADE_ETIQUETA, PESO
};

enum class ContagemSelecao { UmaVezPorChave, CadaLinha };

struct TotaisSelecao {
    double quantidade = 0, peso = 0;
};

// The rows shown that are ticked.
int ContaSelecionados(const DataGrid &grid);

// The totals of the ticked rows shown (a tab's TotalizarSelecao).
TotaisSelecao TotalizaSelecao(const DataGrid &grid, const CamposSelecao &campos,
                              ContagemSelecao regra = ContagemSelecao::UmaVezPorChave);

// Ticks (marcar) or unticks every row shown - the selection routine of a
// grid with a filter - and returns the totals of the rows shown that end
// ticked. The cursor ends on the last row shown, where the walk ends.
TotaisSelecao MarcaLinhasVisiveis(DataGrid &grid, bool marcar, const CamposSelecao &campos,
                                  ContagemSelecao regra = ContagemSelecao::UmaVezPorChave);

// Inverts the ticks of the rows shown and returns the totals of the rows
// shown that end ticked, by the rule (the blocks tabs' "Inverter Seleção").
// The cursor ends on the last row shown.
TotaisSelecao InverteLinhasVisiveis(DataGrid &grid, const CamposSelecao &campos,
                                    ContagemSelecao regra = ContagemSelecao::UmaVezPorChave);

// Inverts the ticks as the labels list does.
// - Without a grid filter: every row of the query; the totals are the sums
//   of quantity and weight of the rows now ticked, and the cursor returns to
//   the query's first row.
// - With a filter: the rows shown; the quantity total counts the rows now
//   ticked (1 each, not their quantity), the weight total sums their weight;
//   the cursor ends on the last row shown.
// Neither branch applies the identifier rule of TotalizaSelecao.
TotaisSelecao InverteSelecao(DataGrid &grid, const CamposSelecao &campos);

// Shows the totals: quantity "###,###,##0.00", weight "###,###,##0.000" in
// the workstation's separators ("3,00", "12,500" in pt_BR). A null label is
// left out.
void MostraTotais(QLabel *quantidade, QLabel *peso, const TotaisSelecao &totais);

// A ticked list: a grid over its query with the two totals labels below it.
// It keeps the totals true to the ticks, runs the selection bar's three
// buttons and the export, and clears the totals when the query closes.
class ListaSelecao : public QObject {
    Q_OBJECT
public:
    struct Totais {
        QLabel *quantidade = nullptr, *peso = nullptr;
    };

    // The grid shows its query already (DataGrid::setQuery).
    ListaSelecao(DataGrid *grid, Totais totais, CamposSelecao campos,
                 ContagemSelecao regra = ContagemSelecao::UmaVezPorChave,
                 QString colunaTick = QStringLiteral("SELECIONADO"));

    // How "Inverter Seleção" inverts: the labels list's way (InverteSelecao,
    // the default) or the rows shown, totalled by the list's rule
    // (InverteLinhasVisiveis).
    enum class Inversao { Etiquetas, LinhasVisiveis };
    void setInversao(Inversao inversao) { m_inversao = inversao; }

    // "Selecionar Todos" / "Desmarcar Todos" of a list whose query can come
    // back from the server with every tick set (the same statement with its
    // tick parameter changed): used when the grid has no filter. It returns
    // the totals of the rows then ticked.
    using MarcaNoServidor = std::function<TotaisSelecao(bool marcar)>;
    void setMarcaNoServidor(MarcaNoServidor marca) { m_marcaNoServidor = std::move(marca); }

    DataGrid &grid() const { return *m_grid; }
    db::Query *query() const { return m_grid->query(); }
    bool aberta() const;   // the query is open and has rows

    // TotalizarSelecao: recomputes and shows the totals.
    void Totalizar();
    // The selection bar: tick or untick every row (the rows shown with a grid filter), invert.
    void Marcar(bool marcar);
    void Inverter();
    // The rows shown ticked.
    int ContarSelecionados() const;
    // The value of `campo` in every ticked row of the query (not only those
    // shown), in row order.
    std::vector<double> Selecionados(const QString &campo) const;
    // What an action on the ticks takes: every ticked row of the query (shown
    // or not), each identifier once, its quantity and weight summed.
    TotaisSelecao TotaisMarcados() const;
    // The grid as the user sees it, without the tick column, to a file the user chooses.
    void Exportar();

    // The selection bar's buttons of a window: tick all, untick all, invert
    // and export, each run under the handler guard.
    struct Botoes {
        QAbstractButton *selecionar = nullptr, *desmarcar = nullptr, *inverter = nullptr, *exportar = nullptr;
    };
    void ligaBotoes(const Botoes &botoes);

private:
    void mostra(const TotaisSelecao &totais);

    DataGrid *m_grid;
    Totais m_totais;
    CamposSelecao m_campos;
    ContagemSelecao m_regra;
    QString m_colunaTick;
    MarcaNoServidor m_marcaNoServidor;
    Inversao m_inversao = Inversao::Etiquetas;
};

} // namespace orbex::ui
