/*
 * Changes ticks on a grid's rows and sums the quantity and weight of the ticked ones. The routines
 * that sum first resolve their fields through Colunas, then walk the rows; TotalizaSelecao and
 * MarcaLinhasVisiveis add up through Contagem, while InverteSelecao keeps its own sums. Nothing is
 * remembered between calls: each returns fresh totals, which MostraTotais can put on the labels.
 */
#include "quality/SelecaoGrid.h"

#include "ui/NumberFormat.h"

#include <QLabel>
#include <stdexcept>
#include <vector>

namespace orbex::quality {

namespace {

// The selection fields of the grid's query as column indices, looked up once
// per routine rather than by name per row.
struct Colunas {
    // Held by reference, as Contagem holds its Colunas: both are meant as locals of one routine
    // and must not outlive the query.
    const db::Query &query;
    int id = -1, quantidade = -1, peso = -1;

    Colunas(const db::Query &q, const CamposSelecao &campos)
        : query(q), id(indice(q, campos.id)), quantidade(indice(q, campos.quantidade)), peso(indice(q, campos.peso))
    {
    }

    // Throws on an unknown field, so a wrong name in CamposSelecao stops the routine before a tick
    // changes, instead of reading column -1.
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
    explicit Contagem(const Colunas &colunas) : m_c(colunas) {}

    // Ticked rows with identifiers 7, 7, 9, 7 add the first 7, the 9 and the last 7: three rows
    // counted.
    void conta(int row)
    {
        const double id = m_c.query.asFloat(row, m_c.id);
        // m_contou is tested first because m_ultimo starts at 0, and a first row with identifier 0
        // would otherwise be taken for a repeat.
        if (m_contou && m_ultimo == id)
            return;
        m_contou = true;
        m_ultimo = id;
        m_totais.quantidade += m_c.query.asFloat(row, m_c.quantidade);
        m_totais.peso += m_c.query.asFloat(row, m_c.peso);
    }
    TotaisSelecao totais() const { return m_totais; }

private:
    const Colunas &m_c;
    bool m_contou = false;   // a row was counted; m_ultimo is its identifier
    double m_ultimo = 0;
    TotaisSelecao m_totais;
};

// The grid's query when it can be read, or null when there is none or it is closed; callers then
// return zero totals.
const db::Query *aberta(const ui::DataGrid &grid)
{
    const db::Query *query = grid.query();
    return query && query->isOpen() ? query : nullptr;
}

} // namespace

// Counts rows, not identifiers: a label ticked on two adjacent rows gives 2 here but is added once
// by TotalizaSelecao.
int ContaSelecionados(const ui::DataGrid &grid)
{
    int n = 0;
    for (int row : grid.displayRows())
        n += grid.isTicked(row) ? 1 : 0;
    return n;
}

TotaisSelecao TotalizaSelecao(const ui::DataGrid &grid, const CamposSelecao &campos)
{
    const db::Query *query = aberta(grid);
    if (!query || grid.displayRows().empty())
        return {};
    const Colunas colunas(*query, campos);
    Contagem contagem(colunas);
    for (int row : grid.displayRows())
        if (grid.isTicked(row))
            contagem.conta(row);
    return contagem.totais();
}

TotaisSelecao MarcaLinhasVisiveis(ui::DataGrid &grid, bool marcar, const CamposSelecao &campos)
{
    const db::Query *query = aberta(grid);
    // Leaving here on an empty grid also keeps rows.back() below valid.
    if (!query || grid.displayRows().empty())
        return {};
    const Colunas colunas(*query, campos);
    Contagem contagem(colunas);
    const std::vector<int> rows = grid.displayRows();   // edits never move rows, but keep our own copy
    ui::DataGrid::UpdateLock lock(grid);
    for (int row : rows) {
        grid.setTicked(row, marcar);
        // The tick is read back after being set, so a row that did not take it adds nothing.
        if (marcar && grid.isTicked(row))   // an untick leaves nothing to count
            contagem.conta(row);
    }
    grid.setCurrentRow(rows.back());   // the walk focused each row shown in turn
    return contagem.totais();
}

TotaisSelecao InverteSelecao(ui::DataGrid &grid, const CamposSelecao &campos)
{
    db::Query *query = grid.query();
    if (!query || !query->isOpen() || query->isEmpty())
        return {};
    const Colunas colunas(*query, campos);
    TotaisSelecao totais;
    ui::DataGrid::UpdateLock lock(grid);
    // Without a filter the walk goes over the query's own rows, 0 to rowCount() - 1, instead of
    // the display list.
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
        query->first();
        return totais;
    }
    const std::vector<int> rows = grid.displayRows();
    // A filter can hide all the rows of a query that has some, so this needs a test of its own
    // before rows.back().
    if (rows.empty())
        return {};
    for (int row : rows) {
        const bool marcada = !grid.isTicked(row);
        grid.setTicked(row, marcada);
        if (marcada) {
            // Two rows newly ticked with quantities 5 and 3 give 2 here; the unfiltered branch
            // above gives 8.
            totais.quantidade += 1;
            totais.peso += query->asFloat(row, colunas.peso);
        }
    }
    grid.setCurrentRow(rows.back());
    return totais;
}

void MostraTotais(QLabel *quantidade, QLabel *peso, const TotaisSelecao &totais)
{
    if (quantidade)
        quantidade->setText(ui::formatNumber(totais.quantidade, QStringLiteral("###,###,##0.00")));
    if (peso)
        peso->setText(ui::formatNumber(totais.peso, QStringLiteral("###,###,##0.000")));
}

} // namespace orbex::quality
