/*
 * Runs the returns tab: its filters feed one query, whose rows fill the grid and decide which
 * buttons are enabled. A search closes the query, checks the filters, applies them and reopens it;
 * changing the situation, period or document filter closes it, so old rows do not stay beside new
 * filters. The query's open, close and scroll signals drive the button states, which reach the
 * toolbar through botoesAlterados. The order and occurrence-report fields validate against each
 * other by reading each other's current value.
 */
#include "quality/AbaDevolucoes.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/CodeField.h"
#include "quality/TF_BloqueioProducaoDetalheDevolucao.h"
#include "quality/data/Devolucoes.h"
#include "ui/Guard.h"
#include "ui/Refuse.h"
#include "ui/WaitCursor.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/FiltroDocumento.h"
#include "ui/widgets/FiltroPeriodo.h"
#include "ui/widgets/NumEdit.h"
#include "ui_AbaDevolucoes.h"

#include <QComboBox>
#include <QRadioButton>
#include <cmath>

namespace orbex::quality {

namespace {

// Called with a statement name, such as sql("Pedido"), it supplies the text for a lookup's list or
// check.
const SqlFile sql(QStringLiteral(":/quality/AbaDevolucoes.sql"));

const QString Todos = QStringLiteral("<Todos>");

// NumEdit holds a double; rounding gives the whole number that parameters, comparisons and
// messages need. An empty filter counts as 0 in the rules below.
qint64 valorDe(const ui::NumEdit *edit) { return std::llround(edit->Value()); }

} // namespace

std::vector<ui::GridColumn> AbaDevolucoes::colunas()
{
    using ui::GridColumn;
    using ui::Summary;
    // Captions carry accented letters and so are decoded as UTF-8, while field names are plain
    // ASCII.
    const auto col = [](const char *caption, const char *field) {
        return GridColumn::of(QString::fromUtf8(caption), QString::fromLatin1(field));
    };
    return {
        GridColumn::tickColumn(QStringLiteral("SELECIONADO")),
        col("Setor", "CODIGO_SETOR").withWidth(55),
        col("Descrição Setor", "DESCRICAO_SETOR").withWidth(120),
        col("Motivo", "CODIGO_MOTIVO_BLOQUEIO").withWidth(60),
        col("Descrição Motivo", "DESCRICAO_MOTIVO").withWidth(140),
        col("Boletim Ocorrência", "ID_BOLETIM_OCORRENCIA_DEV").withWidth(135),
        col("Documento", "NUMERO_DOCUMENTO").withWidth(100),
        col("Situação", "SITUACAO_DESCRICAO").withWidth(145),
        col("Resultado", "RESULTADO").withWidth(120),
        col("Cliente", "CODIGO_CLIENTE").withWidth(70),
        col("Razão Social", "RAZAO_CLIENTE").withWidth(180),
        col("Quantidade Etiquetas", "QTDE_ETIQUETAS").withWidth(140).summary(Summary::Sum, QStringLiteral(",0")),
        col("Peso Etiquetas", "PESO_ETIQUETAS")
            .withWidth(100)
            .format(QStringLiteral(",0.000"))
            .summary(Summary::Sum, QStringLiteral(",0.000")),
        col("Data", "DATA_BLOQUEIO").withWidth(140),
        col("Usuário", "USUARIO_BLOQUEIO"),
        col("Observação", "OBSERVACAO").withWidth(170).memo(QSize(325, 225)),
        col("Nota Devolução", "NOTA_ENTRADA").withWidth(115),
        col("Espécie", "ESPECIE").withWidth(70),
        col("Série", "SERIE").withWidth(55),
        col("Pedido", "SEQUENCIAL_PEDIDO").withWidth(70),
        col("ID_BLOQUEIO_LOTE_ENTRADA", "ID_BLOQUEIO_LOTE_ENTRADA").hidden().notInChooser(),
    };
}

// Builds the tab in dependency order: widgets, grid columns, query with its handlers, selection,
// then the filters and code fields that use them. The query's signals are connected before it can
// be opened, so the first search already updates the buttons. Nothing is opened here; the list
// stays closed until a search.
AbaDevolucoes::AbaDevolucoes(QWidget *parent) : AbaControleQualidade(parent), m_ui(std::make_unique<Ui::AbaDevolucoes>())
{
    m_ui->setupUi(this);
    Ui::AbaDevolucoes &u = *m_ui;
    ui::DataGrid &grid = *u.Grid_Devolucao;
    grid.setColumns(colunas());

    // The query, after the grid.
    m_devolucoes = new db::Query(QStringLiteral("Data_Base"), this);
    m_devolucoes->setObjectName(QStringLiteral("Qr_Bloqueio_Devolucao"));
    loadReturnsQuery(*m_devolucoes);
    connect(m_devolucoes, &db::Query::afterOpen, this,
            ui::guarded(this, &AbaDevolucoes::Qr_Bloqueio_DevolucaoAfterOpen));
    connect(m_devolucoes, &db::Query::afterClose, this,
            ui::guarded(this, &AbaDevolucoes::Qr_Bloqueio_DevolucaoAfterClose));
    connect(m_devolucoes, &db::Query::afterScroll, this, ui::guarded(this, &AbaDevolucoes::linhaAtualMudou));
    grid.setQuery(m_devolucoes);

    // A block fills one row: each counts once.
    m_lista = new ui::ListaSelecao(&grid, {u.Lbl_QtdeDevolucaoSelecionado, u.Lbl_PesoDevolucaoSelecionado},
                                   {QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("QTDE_ETIQUETAS"),
                                    QStringLiteral("PESO_ETIQUETAS")},
                                   ui::ContagemSelecao::UmaVezPorChave);
    m_lista->setInversao(ui::ListaSelecao::Inversao::LinhasVisiveis);
    m_lista->ligaBotoes({u.SpeedButton7, u.SpeedButton8, u.SpeedButton9, u.SpeedButton10});
    // The handler is the base class template, which opens the dialog on the current row's block
    // and searches again if it is accepted.
    connect(u.Spb_DetalhesDevolucaoBloqueio, &QAbstractButton::clicked, this,
            ui::guarded(this, &AbaDevolucoes::AbreDetalhe<TF_BloqueioProducaoDetalheDevolucao>));
    // clicked fires for the user's action but not for setChecked, so LimparFiltros can reset the
    // choice without starting a search.
    for (QRadioButton *radio : u.RdG_SituacaoDevolucao->findChildren<QRadioButton *>())
        connect(radio, &QRadioButton::clicked, this, ui::guarded(this, &AbaDevolucoes::RdG_SituacaoDevolucaoClick));

    // The filters: each switch closes the list; leaving a document typed searches.
    m_periodo = new ui::FiltroPeriodo(u.CkB_Periodo, u.Edt_PeriodoInicio, u.Edt_PeriodoFinal,
                                      QStringLiteral("Data Bloqueio"), ui::FiltroPeriodo::Inicio::Hoje,
                                      [] { return DataHoraServidor(); }, u.Label10);
    // Searches through the window and not through this tab's own Localizar, so the other tabs'
    // lists are closed as well.
    m_documento = new ui::FiltroDocumento(u.CkB_DocumentoDevolucao, u.ComboOperadorDevolucao, u.Edt_DocumentoDevolucao,
                                          u.Label16, [this] { moldura().Localizar(); }, ui::FiltroDocumento::Caixa::Alta);
    // Only closes the list; the rows come back with the next search.
    connect(m_periodo, &ui::FiltroPeriodo::alterado, this, [this] { m_devolucoes->close(); });
    connect(m_documento, &ui::FiltroDocumento::alterado, this, [this] { m_devolucoes->close(); });

    // The order and the return occurrence report restrict each other: each
    // list and each check takes what the other field holds.
    const auto bindBoletim = [this](db::Query &q) {
        // The widget is read when the statement is bound, not when the lambda is created, so the
        // list follows what is typed at that moment.
        q.param(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).setAsInteger(valorDe(m_ui->Edt_BO));
    };
    const auto bindPedido = [this](db::Query &q) {
        q.param(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(valorDe(m_ui->Edt_Pedido));
    };
    // A null column converts to 0, so a row without a linked number never equals a typed, non-zero
    // one.
    const auto numero = [](const db::Query &row, const char *campo) {
        return std::llround(row.value(QLatin1String(campo)).toDouble());
    };

    lookup::CodeFieldSetup pedido;
    pedido.name = QStringLiteral("Pedido");
    pedido.search = {sql("ListaPedido"), 1, 2, 3, {}, bindBoletim};
    pedido.check.sql = sql("Pedido");
    pedido.check.bind = bindBoletim;
    pedido.check.notFound = QStringLiteral("Pedido inválido ou não cadastrado.");
    // Each rule pairs a condition the found row must meet with the text shown when it does not.
    // The first demands that the order has an occurrence report at all; the second compares that
    // report with the one typed.
    pedido.check.rules = {
        {[](const db::Query &row) { return !row.value(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).isNull(); },
         [this](const db::Query &) {
             return QStringLiteral("Pedido %1 não pertence a um Boletim de Ocorrência.").arg(valorDe(m_ui->Edt_Pedido));
         }},
        {[this, numero](const db::Query &row) {
             const qint64 boletim = valorDe(m_ui->Edt_BO);
             // With 0 in the other field there is nothing to compare and the order passes. With 30
             // typed there and 12 in the row, the rule fails, and order 500 gives "Pedido 500 não
             // pertence ao Boletim de Ocorrência 30."
             return boletim == 0 || numero(row, "ID_BOLETIM_OCORRENCIA_DEV") == boletim;
         },
         [this](const db::Query &) {
             return QStringLiteral("Pedido %1 não pertence ao Boletim de Ocorrência %2.")
                 .arg(valorDe(m_ui->Edt_Pedido))
                 .arg(valorDe(m_ui->Edt_BO));
         }},
    };
    pedido.check.refusal = lookup::Refusal::Stay;
    pedido.emptyText = Todos;
    pedido.f3ReportsFailure = false;
    // The rules and bindings capture this and read m_ui while the field is in use, so the field
    // must not outlive the tab.
    m_pedido = new lookup::CodeField(this, {u.Edt_Pedido, u.SpB_PedidoDevolucao, u.Lbl_DescricaoPedido}, pedido);

    lookup::CodeFieldSetup boletim;
    boletim.name = QStringLiteral("BO");
    // Mirror image of the order's search: here the typed order is bound to the list statement.
    boletim.search = {sql("ListaBO"), 1, 2, 3, {}, bindPedido};
    boletim.check.sql = sql("BO");
    boletim.check.notFound = QStringLiteral("Boletim de Ocorrência inválido ou não cadastrado.");
    const auto descricao = [](const db::Query &row) { return row.value(QStringLiteral("DESCRICAO")).toString(); };
    // The same pairing as for the order, but the messages name the report by its DESCRICAO.
    // Besides matching the typed order, the report must have GERA_RECEPCAO_FISICA set; a null
    // there converts to 0 and is refused.
    boletim.check.rules = {
        {[this, numero](const db::Query &row) {
             const qint64 pedidoDigitado = valorDe(m_ui->Edt_Pedido);
             // An order of 0 switches the comparison off, so a report can be chosen first and the
             // order afterwards.
             return pedidoDigitado == 0 || numero(row, "SEQUENCIAL_PEDIDO") == pedidoDigitado;
         },
         [this, descricao](const db::Query &row) {
             // Joined with + and not arg(), so a "%1" inside the description is shown as it is and
             // not replaced.
             return QStringLiteral("Boletim de Ocorrência ") + descricao(row) + QStringLiteral(" não pertence ao Pedido ")
                 + QString::number(valorDe(m_ui->Edt_Pedido)) + QLatin1Char('.');
         }},
        {[](const db::Query &row) { return row.value(QStringLiteral("GERA_RECEPCAO_FISICA")).toInt() != 0; },
         [descricao](const db::Query &row) {
             return QStringLiteral("Boletim de Ocorrência ") + descricao(row)
                 + QStringLiteral(" não é do tipo de Devolução Física.");
         }},
    };
    boletim.check.refusal = lookup::Refusal::Stay;
    boletim.emptyText = Todos;
    boletim.f3ReportsFailure = false;
    m_boletim = new lookup::CodeField(this, {u.Edt_BO, u.SpB_BODevolucao, u.Lbl_DescricaoBO}, boletim);
}

AbaDevolucoes::~AbaDevolucoes()
{
    // The grid goes after the tab's own destructor body: let it drop the
    // query first.
    m_ui->Grid_Devolucao->setQuery(nullptr);
}

// ---------------------------------------------------------------- the tab

void AbaDevolucoes::AoMostrar()
{
    m_periodo->colore();
    m_documento->colore();
    // No row is current before a search, so there is nothing whose details could be opened;
    // linhaAtualMudou enables the button later.
    m_ui->Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
}

void AbaDevolucoes::AoAtivar()
{
    // Without this test, merely switching to the tab with no company chosen would end in
    // exigeEmpresa's warning.
    if (empresa() != 0)
        moldura().Localizar();
}

void AbaDevolucoes::Fechar() { m_devolucoes->close(); }

void AbaDevolucoes::LimparFiltros()
{
    // Back to the pending situation, which filtros() reads whenever neither of the other two
    // buttons is checked.
    m_ui->RdG_SituacaoDevolucao_0->setChecked(true);
    m_periodo->desliga();
    m_documento->desliga();
    m_pedido->clear();
    m_boletim->clear();
    // Closed explicitly, because setting the radio button from code does not reach the click
    // handler that would close it.
    m_devolucoes->close();
}

void AbaDevolucoes::RdG_SituacaoDevolucaoClick()
{
    // The close stands outside the company test: without a company no search follows, and rows of
    // the previous situation must not remain.
    m_devolucoes->close();
    if (empresa() != 0)
        moldura().Localizar();
}

FiltrosDevolucoes AbaDevolucoes::filtros() const
{
    const Ui::AbaDevolucoes &u = *m_ui;
    FiltrosDevolucoes f;
    f.empresa = empresa();
    // dataBloqueio is filled only while the period is switched on; otherwise it keeps its default.
    if (m_periodo->ativo())
        f.dataBloqueio = DateRange{m_periodo->ini(), m_periodo->fim()};
    f.boletim = u.Edt_BO->Value();
    f.pedido = u.Edt_Pedido->Value();
    f.operacao = m_documento->operacao();
    f.numeroDocumento = m_documento->documento();
    // Pending is the fallback, not a test of its own, so the result is defined even if no button
    // is checked.
    f.situacao = u.RdG_SituacaoDevolucao_1->isChecked()   ? SituacaoDevolucao::Analisado
                 : u.RdG_SituacaoDevolucao_2->isChecked() ? SituacaoDevolucao::Todos
                                                          : SituacaoDevolucao::Pendente;
    return f;
}

void AbaDevolucoes::Localizar()
{
    // Closing first means that a refused filter leaves an empty list, not the rows of an earlier
    // search.
    m_devolucoes->close();
    // The checks run before the filters are applied, company first, so a refusal ends the search
    // with the query untouched.
    exigeEmpresa();
    m_periodo->Valida();
    m_documento->Valida();
    AplicaFiltrosDevolucoes(*m_devolucoes, filtros());
    // Created after the checks so that their warnings do not appear under a wait cursor. It lasts
    // to the end of the method and so covers the open, including when that throws.
    const ui::WaitCursor ampulheta;
    m_devolucoes->open();
}

// --------------------------------------------------- buttons and the list

void AbaDevolucoes::Qr_Bloqueio_DevolucaoAfterOpen()
{
    // desbloquear is left unset because it depends on the row, and linhaAtualMudou sends it
    // straight afterwards. Calling that directly also settles the buttons when the result is
    // empty.
    EstadoBotoes estado;
    estado.bloquear = false;
    estado.consultaEtiqueta = false;
    emit botoesAlterados(estado);
    linhaAtualMudou();
}

void AbaDevolucoes::linhaAtualMudou()
{
    // A return can be analysed, or released from the toolbar, while its
    // current row still has boxes that were never released.
    const int row = m_devolucoes->isOpen() ? m_devolucoes->currentRow() : -1;
    // Stays false without a current row. With 10 labels and 4 released, 4 differs from 10 and the
    // row still holds some; at 10 of 10 both buttons go off. Null counts convert to 0, so two
    // nulls also read as nothing held.
    bool retem = false;
    if (row >= 0)
        retem = m_devolucoes->value(row, m_devolucoes->fieldIndex(QStringLiteral("QTDE_ETIQUETAS_DESBLOQUEADA"))).toInt()
            != m_devolucoes->value(row, m_devolucoes->fieldIndex(QStringLiteral("QTDE_ETIQUETAS"))).toInt();
    m_ui->Spb_DetalhesDevolucaoBloqueio->setEnabled(retem);
    EstadoBotoes estado;
    // The only member set, so moving between rows leaves the toolbar's other two buttons as they
    // were.
    estado.desbloquear = retem;
    emit botoesAlterados(estado);
}

void AbaDevolucoes::Qr_Bloqueio_DevolucaoAfterClose()
{
    m_ui->Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    // The values follow the declaration order of EstadoBotoes: bloquear, desbloquear,
    // consultaEtiqueta. All three are set, because a closed list has no row to act on.
    emit botoesAlterados({false, false, false});
}

} // namespace orbex::quality
