/*
 * Offers a pick list where the user confirms one row or ticks several, and returns the ResultField
 * values as strings. Open takes its settings from parametrosPesquisa, opens the statement, finds
 * the flag and SEL columns by name and builds the grid before exec. Showing the dialog runs the
 * first search through showEvent; the search button and the two check boxes lead to the same
 * localiza. The members m_base, m_campoAtivo, m_campoSel and m_multipla carry what Open found to
 * these handlers, so Open sets them afresh on each run.
 */
#include "lookup/dialogs/TF_PesquisaGlobal5Report.h"

#include "data/ModuleError.h"
#include "data/U_ORBEX.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/grid/DataGrid.h"
#include "ui_TF_PesquisaGlobal5Report.h"

#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>

namespace orbex::lookup {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : WordSearchDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5Report>())
{
    ui->setupUi(this);
    attach({ui->cxGrid1, ui->Panel1, ui->Word_Search, ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->B_Tabela,
            ui->Localizar1, ui->OK1, ui->Cancela1, ui->Localizar2, {ui->chkAtivos, ui->chkInativos}},
           {ui->ComboBox1, ui->ComboBox2, ui->RadioMaiuscula, ui->RadioMinuscula, ui->RadioIdentico},
           {{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"), QStringLiteral("="),
             QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
             QStringLiteral("<>")},
            /*autoOk*/ true,
            /*searchNeedsText*/ true});
    // Ticks live in the rows the dialog holds: a title click sorts those
    // rows rather than reading them again from the server, so no tick is lost.
    ui->cxGrid1->setClientSort(true);
    ui->cxGrid1->setCellColors([this](int row, bool selected) { return coresDaLinha(row, selected); });

    ui->b_SelecionarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    ui->b_DesmarcarTodos->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    ui->b_InverterSelecao->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(ui->b_SelecionarTodos, &QToolButton::clicked, this, ui::guarded(this, [this] { marca(Marca::Todos); }));
    connect(ui->b_DesmarcarTodos, &QToolButton::clicked, this, ui::guarded(this, [this] { marca(Marca::Nenhum); }));
    connect(ui->b_InverterSelecao, &QToolButton::clicked, this, ui::guarded(this, [this] { marca(Marca::Inverte); }));
    connect(ui->chkAtivos, &QCheckBox::clicked, this, ui::guarded(this, [this] { localiza(false); }));
    connect(ui->chkInativos, &QCheckBox::clicked, this, ui::guarded(this, [this] { localiza(false); }));
    resetParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::resetParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// A cancel gives a null pointer, while confirming with no row listed or ticked gives an empty
// list, so callers must test the pointer before reading it.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // One use per filling: reset whatever the end (OK, Cancel, failure).
    const auto reset = qScopeGuard([this] { resetParametros(); });
    const TParametrosPesquisa p = parametrosPesquisa;
    try {
        Query.close();
        // Runs on every way out of the try block; the chosen values are already copied into the
        // list by then.
        const auto closing = qScopeGuard([this] { Query.close(); });
        m_multipla = p.utilizaMultiplasSelecao;
        ui->pnlMultiplasSelecao->setVisible(m_multipla);

        QString nomeAtivo = UpperAscii(p.nomeCampoAtivo);
        // This is only a guess from the text: a statement with INATIVO passes the test too, but
        // the loop below still wants a column named exactly ATIVO.
        if (nomeAtivo.isEmpty() && UpperAscii(p.Sql).contains(QLatin1String("ATIVO")))
            nomeAtivo = QStringLiteral("ATIVO");
        // Opened first, because the column names examined below come from the statement.
        openStatement(p.Sql, {});
        m_base = Query.sql();
        // The flag and the tick are columns of the statement, by name; a
        // flag named but not selected gives no active filter.
        m_campoAtivo.clear();
        m_campoSel.clear();
        for (const db::Field &field : statementFields()) {
            const QString upper = UpperAscii(field.name);
            if (!nomeAtivo.isEmpty() && upper == nomeAtivo)
                m_campoAtivo = field.name;
            else if (m_multipla && upper == QLatin1String("SEL") && m_campoSel.isEmpty())
                m_campoSel = field.name;
        }
        if (m_multipla && m_campoSel.isEmpty())
            throw ModuleError(QStringLiteral("The statement of a multiple selection has no SEL column"));
        ui->pnlAtivo->setVisible(!m_campoAtivo.isEmpty());
        showSearchBar(true);
        montaColunas(m_multipla);
        // Counts from 1 in the list montaColunas has just filled, without flag and SEL: 3 selects
        // index 2. A value that is no number becomes 0, thus index -1, and falls back to the first
        // entry, as does one past the end.
        bar().columns->setCurrentIndex(p.DefaultField.toInt() - 1);
        if (bar().columns->currentIndex() < 0)
            bar().columns->setCurrentIndex(0);
        bar().operators->setCurrentIndex(p.DefaultOperator.toInt() - 1);
        if (bar().operators->currentIndex() < 0)
            bar().operators->setCurrentIndex(0);

        if (exec() != QDialog::Accepted)
            return {};
        auto escolhidos = std::make_unique<QStringList>();
        if (!Query.isOpen() || Query.isEmpty())
            return escolhidos;
        // With ticks, ResultField counts from the column after the first, so 1 reads index 1;
        // without them 1 reads index 0.
        const int resultado = p.ResultField.toInt() - (m_multipla ? 0 : 1);
        if (resultado < 0 || resultado >= Query.fieldCount())
            throw ModuleError(QStringLiteral("ResultField out of the statement's columns"));
        // A single selection returns the current row. With ticks, a lone row is returned whether
        // ticked or not, since a search may confirm it before the user can tick it; with more
        // rows, those whose SEL equals 1 are returned.
        if (!m_multipla) {
            *escolhidos << Query.value(Query.currentRow(), resultado).toString();
        } else if (Query.rowCount() == 1) {
            *escolhidos << Query.value(0, resultado).toString();
        } else {
            const int sel = Query.fieldIndex(m_campoSel);
            for (int row = 0; row < Query.rowCount(); ++row)
                if (Query.asFloat(row, sel) == 1)
                    *escolhidos << Query.value(row, resultado).toString();
        }
        return escolhidos;
    } catch (const std::exception &) {
        // A std::exception raised above, including the two ModuleErrors, ends in the same null
        // pointer as a cancel.
        return {};
    }
}

void TF_PesquisaGlobal5Report::montaColunas(bool multipla)
{
    // The search bar's list: every column but the flag; SEL counts towards
    // the width rule, then leaves the list too.
    QStringList lista;
    for (const db::Field &field : statementFields())
        if (field.name != m_campoAtivo)
            lista << field.name;
    // CODIGO, NOME and SEL make 3, so the columns get width 80 and are fitted to the grid; a
    // fourth name turns both off.
    const bool ajustaAoConteudo = lista.size() > 3;

    std::vector<ui::GridColumn> colunas;
    if (multipla)
        colunas.push_back(ui::GridColumn::tickColumn(m_campoSel, 41));
    int dados = 0;
    for (const QString &name : std::as_const(lista)) {
        if (multipla && name == m_campoSel)
            continue;
        // SEL is skipped before this count, so it takes no data column's place. Columns beyond the
        // limit stay out of the grid but can still be searched, as lista keeps them.
        if (dados++ == ColunasDeDados)
            break;
        colunas.push_back(ui::GridColumn::of(name, name).withWidth(ajustaAoConteudo ? 0 : 80).centredTitle());
    }
    if (!m_campoAtivo.isEmpty())
        colunas.push_back(ui::GridColumn::of(m_campoAtivo, m_campoAtivo).hidden().notInChooser());
    frame().grid->setColumns(std::move(colunas));
    frame().grid->setColumnsFitWidth(!ajustaAoConteudo);

    if (multipla)
        lista.removeAll(m_campoSel);
    bar().columns->clear();
    bar().columns->addItems(lista);
}

QString TF_PesquisaGlobal5Report::condicaoAtivo() const
{
    if (m_campoAtivo.isEmpty())
        return {};
    const bool ativos = ui->chkAtivos->isChecked();
    const bool inativos = ui->chkInativos->isChecked();
    // Both boxes ticked need no condition, and localiza stops the search when neither is. With
    // only chkAtivos ticked, a flag ATIVO gives AND "ATIVO" = 1.
    if (ativos == inativos)
        return {};
    return QStringLiteral(" AND ") + quoteIdentifier(m_campoAtivo) + (ativos ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    WordSearchDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored; it must not reset the boxes and search again.
    if (event->spontaneous())
        return;
    // setChecked does not emit clicked, so setting the boxes starts no search of its own.
    ui->chkInativos->setChecked(false);
    ui->chkAtivos->setChecked(true);
    // The first search shows the list; it never confirms, whatever it finds.
    ui::guard(this, [this] { localiza(true); });
}

void TF_PesquisaGlobal5Report::search() { localiza(false); }

void TF_PesquisaGlobal5Report::localiza(bool primeira)
{
    if (!m_campoAtivo.isEmpty() && !ui->chkAtivos->isChecked() && !ui->chkInativos->isChecked()) {
        ui::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // Every search starts again from the caller's statement.
    searchIn(m_base, condicaoAtivo(), !primeira);
}

void TF_PesquisaGlobal5Report::titleClick(int) {}   // the grid sorts its own rows

void TF_PesquisaGlobal5Report::rowDoubleClicked(int row)
{
    // Sets the tick and never clears it, so a double click on a ticked row leaves it ticked.
    if (m_multipla && row >= 0)
        frame().grid->setTicked(row, true);
}

void TF_PesquisaGlobal5Report::marca(Marca acao)
{
    ui::DataGrid &grid = *frame().grid;
    if (!m_multipla || !Query.isOpen() || Query.isEmpty())
        return;
    // Remembered so that the user's place in the list can be put back once the rows are marked and
    // the lock has ended.
    const int atual = Query.currentRow();
    {
        ui::DataGrid::UpdateLock lock(grid);
        const std::vector<int> rows = grid.displayRows();
        // Nenhum fails both tests and so clears the tick; Inverte sets it exactly where it was
        // missing.
        for (int row : rows)
            grid.setTicked(row, acao == Marca::Todos || (acao == Marca::Inverte && !grid.isTicked(row)));
    }
    grid.setCurrentRow(atual);
}

ui::CellColors TF_PesquisaGlobal5Report::coresDaLinha(int row, bool selected) const
{
    if (selected)
        return {Qt::white, corSelecao()};
    if (!m_campoAtivo.isEmpty() && Query.isOpen() && row >= 0 && row < Query.rowCount()) {
        const int flag = Query.fieldIndex(m_campoAtivo);
        // The flag is compared as text and only "1" counts as active, so 0 or a null value paints
        // the row red. Selection colours take precedence over this.
        if (flag >= 0 && Query.value(row, flag).toString() != QLatin1String("1"))
            return {Qt::red, {}};
    }
    return {Qt::black, {}};
}

} // namespace orbex::lookup
