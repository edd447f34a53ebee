/*
 * Ticks, unticks and inverts the rows of a grid, and totals the quantity and weight of the ticked
 * ones. The free functions do the walking over the grid and return totals; ListaSelecao binds them
 * to one grid, its two labels and its buttons, and writes the totals out after each action, on
 * each tick change and when the query closes. Some routines see just the rows shown, in display
 * order, while others read the whole query, so a filter changes what they cover. Field names are
 * resolved before a walk begins.
 */
#include "ui/grid/SelecaoGrid.h"

#include "db/Query.h"
#include "ui/Guard.h"
#include "ui/NumberFormat.h"
#include "ui/WaitCursor.h"
#include "ui/export/ExportaGridExcel.h"

#include <QAbstractButton>
#include <QScopeGuard>

#include <QLabel>
#include <set>
#include <stdexcept>
#include <vector>

namespace orbex::ui {

namespace {

// The selection fields of the grid's query as column indices, looked up once
// per routine rather than by name per row.
struct Colunas {
    // Held by reference, so the query must outlive this object.
    const db::Query &query;
    int id = -1, quantidade = -1, peso = -1;

    Colunas(const db::Query &q, const CamposSelecao &campos)
        : query(q), id(indice(q, campos.id)), quantidade(indice(q, campos.quantidade)), peso(indice(q, campos.peso))
    {
    }

    // A missing field throws here, before a caller has changed a tick, rather than reading column
    // -1 later.
    static int indice(const db::Query &q, const QString &nome)
    {
        const int i = q.fieldIndex(nome);
        if (i < 0)
            throw std::invalid_argument("selection field " + nome.toStdString() + " is not in the grid's query");
        return i;
    }
};

// The running totals of TotalizarSelecao: a ticked row counts unless it
// repeats the identifier of the last row counted.
class Contagem {
public:
    Contagem(const Colunas &colunas, ContagemSelecao regra) : m_c(colunas), m_regra(regra) {}

    void conta(int row)
    {
        const double id = m_c.query.asFloat(row, m_c.id);
        // Compares with the last counted row alone: ticked identifiers 7, 7, 9, 7 count three
        // rows, so the total depends on the row order. m_contou lets a first identifier of 0
        // count, though m_ultimo also starts at 0.
        if (m_regra == ContagemSelecao::UmaVezPorChave && m_contou && m_ultimo == id)
            return;
        m_contou = true;
        m_ultimo = id;
        m_totais.quantidade += m_c.query.asFloat(row, m_c.quantidade);
        m_totais.peso += m_c.query.asFloat(row, m_c.peso);
    }
    TotaisSelecao totais() const { return m_totais; }

private:
    const Colunas &m_c;
    ContagemSelecao m_regra;
    bool m_contou = false;   // a row was counted; m_ultimo is its identifier
    double m_ultimo = 0;
    TotaisSelecao m_totais;
};

// Null both for a grid without a query and for a closed one, so callers test once. An open query
// without rows still passes.
const db::Query *aberta(const DataGrid &grid)
{
    const db::Query *query = grid.query();
    return query && query->isOpen() ? query : nullptr;
}

} // namespace

// Ticked rows that a filter hides are left out, since the walk covers the rows shown.
int ContaSelecionados(const DataGrid &grid)
{
    int n = 0;
    for (int row : grid.displayRows())
        n += grid.isTicked(row) ? 1 : 0;
    return n;
}

// Changes no tick. An empty grid returns zero totals before the field names are looked up, so a
// wrong name shows up only once there are rows.
TotaisSelecao TotalizaSelecao(const DataGrid &grid, const CamposSelecao &campos, ContagemSelecao regra)
{
    const db::Query *query = aberta(grid);
    if (!query || grid.displayRows().empty())
        return {};
    const Colunas colunas(*query, campos);
    Contagem contagem(colunas, regra);
    for (int row : grid.displayRows())
        if (grid.isTicked(row))
            contagem.conta(row);
    return contagem.totais();
}

namespace {

// Walks the rows shown in display order, giving each the tick `novo` returns
// for it, and totals those that end ticked by the rule. The cursor ends on
// the last row shown, where the walk ends.
template <class NovoTick>
TotaisSelecao percorreLinhasVisiveis(DataGrid &grid, const CamposSelecao &campos, ContagemSelecao regra,
                                    NovoTick novo)
{
    const db::Query *query = aberta(grid);
    if (!query || grid.displayRows().empty())
        return {};
    const Colunas colunas(*query, campos);
    Contagem contagem(colunas, regra);
    const std::vector<int> rows = grid.displayRows();   // edits never move rows, but keep our own copy
    DataGrid::UpdateLock lock(grid);
    for (int row : rows) {
        // The new tick is worked out before it is set, which lets an inversion read the old one.
        // The total then goes by the tick the grid reports, not by the one asked for.
        grid.setTicked(row, novo(row));
        if (grid.isTicked(row))
            contagem.conta(row);
    }
    grid.setCurrentRow(rows.back());   // the walk focused each row shown in turn
    return contagem.totais();
}

} // namespace

TotaisSelecao MarcaLinhasVisiveis(DataGrid &grid, bool marcar, const CamposSelecao &campos, ContagemSelecao regra)
{
    return percorreLinhasVisiveis(grid, campos, regra, [marcar](int) { return marcar; });
}

TotaisSelecao InverteLinhasVisiveis(DataGrid &grid, const CamposSelecao &campos, ContagemSelecao regra)
{
    return percorreLinhasVisiveis(grid, campos, regra, [&grid](int row) { return !grid.isTicked(row); });
}

// Takes no counting rule: repeated identifiers are not skipped here. Without a filter it walks the
// query's rows from 0 up, whatever the display order; with one, just the rows shown.
TotaisSelecao InverteSelecao(DataGrid &grid, const CamposSelecao &campos)
{
    db::Query *query = grid.query();
    if (!query || !query->isOpen() || query->isEmpty())
        return {};
    const Colunas colunas(*query, campos);
    TotaisSelecao totais;
    DataGrid::UpdateLock lock(grid);
    if (!grid.hasFilter()) {
        const int count = query->rowCount();
        for (int row = 0; row < count; ++row) {
            const bool marcada = !grid.isTicked(row);
            grid.setTicked(row, marcada);
            if (marcada) {
                totais.quantidade += query->asFloat(row, colunas.quantidade);
                totais.peso += query->asFloat(row, colunas.peso);
            }
        }
        // This branch leaves the query on its first row, while the filtered one ends on the last
        // row shown.
        query->first();
        return totais;
    }
    const std::vector<int> rows = grid.displayRows();
    // A filter can hide every row of a query that has some; rows.back() below needs at least one.
    if (rows.empty())
        return {};
    for (int row : rows) {
        const bool marcada = !grid.isTicked(row);
        grid.setTicked(row, marcada);
        if (marcada) {
            totais.quantidade += 1;
            totais.peso += query->asFloat(row, colunas.peso);
        }
    }
    grid.setCurrentRow(rows.back());
    return totais;
}

namespace {
// The same patterns size the labels and write the totals, so the width reserved fits the text
// shown.
const QString FormatoQuantidade = QStringLiteral("###,###,##0.00");
const QString FormatoPeso = QStringLiteral("###,###,##0.000");

// A totals label keeps room for the largest total a plant reaches (a million
// tonnes: 1.000.000.000.000 kg), so the window never gets narrow enough to
// cut it and the row does not move as the totals grow.
void reservaLargura(QLabel *label, const QString &formato)
{
    if (!label)
        return;
    label->ensurePolished();   // the style sheet's bold font
    // The label's margin lies on both sides, hence twice; the last 2 pixels are slack.
    const int largura = label->fontMetrics().horizontalAdvance(formatNumber(1e12, formato))
        + label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin() + 2;
    // A wider minimum already set on the label is kept.
    label->setMinimumWidth(qMax(label->minimumWidth(), largura));
}
} // namespace

// Either label may be null, for a window that shows just one of the totals.
void MostraTotais(QLabel *quantidade, QLabel *peso, const TotaisSelecao &totais)
{
    if (quantidade)
        quantidade->setText(formatNumber(totais.quantidade, FormatoQuantidade));
    if (peso)
        peso->setText(formatNumber(totais.peso, FormatoPeso));
}

// ------------------------------------------------------------ ListaSelecao

ListaSelecao::ListaSelecao(DataGrid *grid, Totais totais, CamposSelecao campos, ContagemSelecao regra,
                           QString colunaTick)
    : QObject(grid), m_grid(grid), m_totais(totais), m_campos(std::move(campos)), m_regra(regra),
      m_colunaTick(std::move(colunaTick))
{
    reservaLargura(m_totais.quantidade, FormatoQuantidade);
    reservaLargura(m_totais.peso, FormatoPeso);
    // The labels read in the module's notation from the start, not as designed.
    if (aberta())
        Totalizar();
    else
        mostra({});
    // The grid is this object's parent, so m_grid stays valid for as long as the connection can
    // fire.
    connect(grid, &DataGrid::tickChanged, this, guarded(grid, [this] { Totalizar(); }));
    // The query has to be on the grid by now for its closing to reset the labels to zero.
    if (db::Query *q = grid->query())
        connect(q, &db::Query::afterClose, this, [this] { mostra({}); });
}

// Stricter than the free function of the same name, which it hides inside this class: the query
// must also have rows.
bool ListaSelecao::aberta() const
{
    const db::Query *q = query();
    return q && q->isOpen() && !q->isEmpty();
}

void ListaSelecao::mostra(const TotaisSelecao &totais) { MostraTotais(m_totais.quantidade, m_totais.peso, totais); }

void ListaSelecao::Totalizar() { mostra(TotalizaSelecao(*m_grid, m_campos, m_regra)); }

void ListaSelecao::Marcar(bool marcar)
{
    const db::Query *q = query();
    if (!q || !q->isOpen())
        return;   // nothing listed, nothing to tick
    const WaitCursor ampulheta;
    // The callback is told only whether to tick, not which rows, so it serves just the unfiltered
    // list. Under a filter the rows shown are walked one by one, and hidden rows keep their ticks.
    if (!m_grid->hasFilter() && m_marcaNoServidor)
        mostra(m_marcaNoServidor(marcar));
    else
        mostra(MarcaLinhasVisiveis(*m_grid, marcar, m_campos, m_regra));
}

void ListaSelecao::Inverter()
{
    const db::Query *q = query();
    if (!q || !q->isOpen())
        return;
    const WaitCursor ampulheta;
    mostra(m_inversao == Inversao::LinhasVisiveis ? InverteLinhasVisiveis(*m_grid, m_campos, m_regra)
                                                  : InverteSelecao(*m_grid, m_campos));
}

int ListaSelecao::ContarSelecionados() const { return aberta() ? ContaSelecionados(*m_grid) : 0; }

// Reads the tick column of the query itself, so ticked rows hidden by a filter are included,
// unlike in ContarSelecionados. Values come in query order, and repeated ones are kept.
std::vector<double> ListaSelecao::Selecionados(const QString &campo) const
{
    std::vector<double> valores;
    const db::Query *q = query();
    if (!q || !q->isOpen())
        return valores;
    const int tick = Colunas::indice(*q, m_colunaTick);
    const int coluna = Colunas::indice(*q, campo);
    for (int row = 0; row < q->rowCount(); ++row)
        if (q->asFloat(row, tick) == 1)
            valores.push_back(q->asFloat(row, coluna));
    return valores;
}

TotaisSelecao ListaSelecao::TotaisMarcados() const
{
    TotaisSelecao totais;
    const db::Query *q = query();
    if (!q || !q->isOpen())
        return totais;
    const int tick = Colunas::indice(*q, m_colunaTick);
    const int id = Colunas::indice(*q, m_campos.id);
    const int quantidade = Colunas::indice(*q, m_campos.quantidade);
    const int peso = Colunas::indice(*q, m_campos.peso);
    std::set<double> contados;
    for (int row = 0; row < q->rowCount(); ++row) {
        // The tick is tested first so that an unticked row does not use up its identifier. Each
        // identifier counts once wherever it appears: ticked 7, 9, 7 gives two rows, with the
        // first 7 supplying the quantity and weight.
        if (q->asFloat(row, tick) != 1 || !contados.insert(q->asFloat(row, id)).second)
            continue;
        totais.quantidade += q->asFloat(row, quantidade);
        totais.peso += q->asFloat(row, peso);
    }
    return totais;
}

void ListaSelecao::Exportar()
{
    if (!aberta())
        return;
    m_grid->setColumnVisible(m_colunaTick, false);
    // Brings the tick column back on leaving the method, also when the export throws.
    const auto mostraTick = qScopeGuard([this] { m_grid->setColumnVisible(m_colunaTick, true); });
    ExportaGridExcel(*m_grid);
}

// Meant to be called once per set of buttons: a second call would connect them again, and one
// click would then invert twice and leave the ticks as they were.
void ListaSelecao::ligaBotoes(const Botoes &botoes)
{
    connect(botoes.selecionar, &QAbstractButton::clicked, this, guarded(this, [this] { Marcar(true); }));
    connect(botoes.desmarcar, &QAbstractButton::clicked, this, guarded(this, [this] { Marcar(false); }));
    connect(botoes.inverter, &QAbstractButton::clicked, this, guarded(this, [this] { Inverter(); }));
    connect(botoes.exportar, &QAbstractButton::clicked, this, guarded(this, [this] { Exportar(); }));
}

} // namespace orbex::ui
