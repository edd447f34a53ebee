/*
 * Drives the window that frees chosen labels of one return block or saves the block's texts.
 * DetalheBloqueio reads the header, runs the shared checks and does the write, while the code here
 * adds the return's own texts, the label query and the ticks. The opener calls Abrir or
 * AbrirDesbloqueio and then shows the window, at which point FormShow hands the label query to
 * AoMostrar. Each button checks first, then fills an OperacaoDocumento and passes it to Executa.
 */
#include "quality/TF_BloqueioProducaoDetalheDevolucao.h"

#include "data/ChaveClausulaIn.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "quality/DetalheBloqueio.h"
#include "quality/LabelGrid.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui_TF_BloqueioProducaoDetalheDevolucao.h"

#include <cmath>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/TF_BloqueioProducaoDetalheDevolucao.sql"));

const QString Atencao = QStringLiteral("ATENÇÃO! ");

// Empties the returns' IN-list key when it goes out of scope, whatever ended
// the release: the answer No, a refusal, a failure.
struct EsvaziaDevolucoes {
    ~EsvaziaDevolucoes()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the program,
        // all the more so while a failed release is already unwinding.
        try {
            ApagaClausulaIn(numero(ChaveClausulaIn::Devolucoes));
        } catch (...) {
            // The connection is gone: its session's list went with it.
        }
    }
};

} // namespace

// The label query is made before the grid and the tick list use it. The lambda given to
// DetalheBloqueio reads V_TipoOperacao at each call, so a mode set after construction still
// counts.
TF_BloqueioProducaoDetalheDevolucao::TF_BloqueioProducaoDetalheDevolucao(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalheDevolucao>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheDevolucao"));
    setupForm(*m_ui);
    Ui::TF_BloqueioProducaoDetalheDevolucao &u = *m_ui;
    // Novo, Grava, Desbloquear, then the exit button last.
    sairPorUltimo();
    u.Grid_LoteEntrada->setColumns(labelGridColumns(true, LabelGridKind::BlockLabels));

    // The header and the release fields; the boxes still blocked after the grid.
    m_detalhe = new DetalheBloqueio(
        this,
        {u.DBText_Usuario, u.DBText_Data, u.DBText_SetorBloqueador, u.DBText_MotivoBloqueador, u.Edt_NumeroDocumento,
         u.DBMemo1, u.DBMemo2, {u.Edt_SetorResponsavel, u.btnSetorResponsavel, u.Lbl_SetorResponsavel},
         {u.Edt_MotivoBloqueio, u.btnMotivoBloqueio, u.Lbl_MotivoBloqueio}, u.B_Grava, u.B_Desbloqueio},
        sql("Qr_HistBloqueioLoteEntrada"), [this] { return V_TipoOperacao; });
    // Connected before Abrir can run, so the first header read already fills the return's texts.
    connect(m_detalhe, &DetalheBloqueio::cabecalhoLido, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDevolucao::mostraDevolucao));
    m_etiquetas = new db::Query(QStringLiteral("Data_Base"), this);
    m_etiquetas->setObjectName(QStringLiteral("Qr_Lote_Entrada"));
    carregaEtiquetasDoBloqueio(*m_etiquetas, true);
    u.Grid_LoteEntrada->setQuery(m_etiquetas);

    // Every ticked box counts, even one whose label number repeats.
    m_lista = new ui::ListaSelecao(u.Grid_LoteEntrada, {u.Lbl_QtdeDevolucaoSelecionado, u.Lbl_PesoDevolucaoSelecionado},
                                   {QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"),
                                    QStringLiteral("PESO")},
                                   ui::ContagemSelecao::CadaLinha);
    m_lista->setInversao(ui::ListaSelecao::Inversao::LinhasVisiveis);
    m_lista->ligaBotoes({u.SpeedButton7, u.SpeedButton8, u.SpeedButton9, u.SpeedButton10});

    connect(u.B_Desbloqueio, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDevolucao::B_DesbloqueioClick));
    connect(u.B_Grava, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDevolucao::B_GravaClick));
}

TF_BloqueioProducaoDetalheDevolucao::~TF_BloqueioProducaoDetalheDevolucao()
{
    // Unlinks grid and query while both still exist: this body runs before the base class deletes
    // the window's children.
    m_ui->Grid_LoteEntrada->setQuery(nullptr);
}

db::Query &TF_BloqueioProducaoDetalheDevolucao::Qr_HistBloqueioLoteEntrada() const { return m_detalhe->cabecalho(); }

// --- opening

void TF_BloqueioProducaoDetalheDevolucao::Abrir(qint64 idBloqueioLoteEntrada) { m_detalhe->Abrir(idBloqueioLoteEntrada); }

// The mode is set after the read, replacing what the opener chose, but must be in place before the
// window is shown because FormShow passes it on.
void TF_BloqueioProducaoDetalheDevolucao::AbrirDesbloqueio(qint64 idBloqueioLoteEntrada)
{
    m_detalhe->AbrirDesbloqueio(idBloqueioLoteEntrada);
    V_TipoOperacao = QStringLiteral("D");
}

void TF_BloqueioProducaoDetalheDevolucao::mostraDevolucao()
{
    Ui::TF_BloqueioProducaoDetalheDevolucao &u = *m_ui;
    const auto texto = [this](const char *campo) { return m_detalhe->campo(campo).toString(); };
    u.DBText_Situacao->setText(texto("SITUACAO_DESCRICAO"));
    u.DBText_Resultado->setText(texto("RESULTADO"));
    u.DBText_BoletimOcorrencia->setText(texto("ID_BOLETIM_OCORRENCIA_DEV"));
    u.DBText_Pedido->setText(texto("SEQUENCIAL_PEDIDO"));
    u.DBText_NotaDevolucao->setText(texto("NOTA_ENTRADA"));
    u.DBText_Especie->setText(texto("ESPECIE"));
    u.DBText_Serie->setText(texto("SERIE"));
}

void TF_BloqueioProducaoDetalheDevolucao::showEvent(QShowEvent *event)
{
    // The base class handles the event first. The list is then opened under ui::guard, since Qt
    // does not support exceptions leaving an event handler.
    TF_Single_Form5::showEvent(event);
    ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducaoDetalheDevolucao::FormShow()
{
    m_detalhe->AoMostrar(V_TipoOperacao, *m_etiquetas);
}

// --- release and save

void TF_BloqueioProducaoDetalheDevolucao::B_DesbloqueioClick()
{
    // Must stay a named local: a temporary would empty the key at once, before Executa has run.
    const EsvaziaDevolucoes esvazia;
    m_detalhe->ValidaDesbloqueio(
        {Atencao, Atencao + QStringLiteral("É necessário informar o campo Parecer para o Desbloqueio!."),
         Atencao
             + QStringLiteral("Para realizar o Desbloqueio, é necessário informar o Parecer com valor maior que 10 "
                              "caracteres!.")});
    // The ticked boxes among the rows the grid shows: a box a grid filter
    // hides is not released, even ticked.
    const ui::DataGrid &grid = m_lista->grid();
    const int id = m_etiquetas->fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    std::vector<qint64> etiquetas;
    // A closed list yields no labels and ends in the refusal below. With ten rows, a filter
    // showing four, three of those ticked and two hidden ones ticked, three labels are collected.
    // Identifiers are read as floating point, so rounding turns 1233.9999 into 1234 where
    // truncation would give 1233.
    if (m_etiquetas->isOpen())
        for (int row : grid.displayRows())
            if (grid.isTicked(row))
                etiquetas.push_back(std::llround(m_etiquetas->asFloat(row, id)));
    // An operation without labels is how the document window frees a whole block, so an empty
    // choice must stop here.
    if (etiquetas.empty())
        ui::refuse(Atencao + QStringLiteral("É necessário selecionar as Etiquetas para realizar esta operação!"));
    if (!ui::confirmation(QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?")))
        return;
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("D");
    operacao.etiquetas = std::move(etiquetas);
    m_detalhe->Executa(operacao, true);
}

void TF_BloqueioProducaoDetalheDevolucao::B_GravaClick()
{
    m_detalhe->ValidaGrava();
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("G");
    operacao.idSetorIndustria = std::llround(m_detalhe->campo("ID_SETOR_INDUSTRIA").toDouble());
    operacao.idMotivoBloqueio = std::llround(m_detalhe->campo("ID_MOTIVO_BLOQUEIO").toDouble());
    m_detalhe->Executa(operacao, false);
}

} // namespace orbex::quality
