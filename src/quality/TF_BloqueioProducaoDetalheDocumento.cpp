/*
 * Drives the window that frees a whole block or saves its texts while it stays open. The header,
 * the shared checks and the write belong to DetalheBloqueio, and the code here supplies the
 * messages, the label list and one extra check of the opinion. After Abrir or AbrirDesbloqueio has
 * read the block, showing the window passes the mode and the label query to AoMostrar. The labels
 * are for viewing: no choice made in the grid reaches the release.
 */
#include "quality/TF_BloqueioProducaoDetalheDocumento.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "quality/DetalheBloqueio.h"
#include "quality/LabelGrid.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "ui/Guard.h"
#include "ui/Refuse.h"
#include "ui/grid/DataGrid.h"
#include "ui_TF_BloqueioProducaoDetalheDocumento.h"

#include <cmath>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/TF_BloqueioProducaoDetalheDocumento.sql"));

const QString NaoPermitido = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! ");

} // namespace

// V_TipoOperacao is read through a lambda at each call, so DetalheBloqueio sees a mode the opener
// sets after construction.
TF_BloqueioProducaoDetalheDocumento::TF_BloqueioProducaoDetalheDocumento(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalheDocumento>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheDocumento"));
    setupForm(*m_ui);
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    // Novo, Grava, Desbloquear, then the exit button last.
    sairPorUltimo();
    u.Grid_LoteEntrada->setColumns(labelGridColumns(false, LabelGridKind::BlockLabels));

    // The header and the release fields; the label list after the grid.
    m_detalhe = new DetalheBloqueio(
        this,
        {u.DBText_Usuario, u.DBText_Data, u.DBText_SetorBloqueador, u.DBText_MotivoBloqueador, u.Edt_NumeroDocumento,
         u.DBMemo1, u.DBMemo2, {u.Edt_SetorResponsavel, u.btnSetorResponsavel, u.Lbl_SetorResponsavel},
         {u.Edt_MotivoBloqueio, u.btnMotivoBloqueio, u.Lbl_MotivoBloqueio}, u.B_Grava, u.B_Desbloqueio},
        sql("Qr_HistBloqueioLoteEntrada"), [this] { return V_TipoOperacao; });
    m_etiquetas = new db::Query(QStringLiteral("Data_Base"), this);
    m_etiquetas->setObjectName(QStringLiteral("Qr_Lote_Entrada"));
    carregaEtiquetasDoBloqueio(*m_etiquetas, false);
    u.Grid_LoteEntrada->setQuery(m_etiquetas);

    connect(u.B_Desbloqueio, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick));
    connect(u.B_Grava, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDocumento::B_GravaClick));
}

TF_BloqueioProducaoDetalheDocumento::~TF_BloqueioProducaoDetalheDocumento()
{
    // Both grid and query are still alive here, as the base class deletes the window's children
    // later, so neither is left pointing at the other.
    m_ui->Grid_LoteEntrada->setQuery(nullptr);
}

db::Query &TF_BloqueioProducaoDetalheDocumento::Qr_HistBloqueioLoteEntrada() const { return m_detalhe->cabecalho(); }

// --- opening

void TF_BloqueioProducaoDetalheDocumento::Abrir(qint64 idBloqueioLoteEntrada) { m_detalhe->Abrir(idBloqueioLoteEntrada); }

// Sets the mode last, overriding an earlier choice, and before the window is shown, when FormShow
// reads it.
void TF_BloqueioProducaoDetalheDocumento::AbrirDesbloqueio(qint64 idBloqueioLoteEntrada)
{
    m_detalhe->AbrirDesbloqueio(idBloqueioLoteEntrada);
    V_TipoOperacao = QStringLiteral("D");
}

void TF_BloqueioProducaoDetalheDocumento::showEvent(QShowEvent *event)
{
    // FormShow runs at each show event, after the base class, and under ui::guard because Qt does
    // not support exceptions leaving an event handler.
    TF_Single_Form5::showEvent(event);
    ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducaoDetalheDocumento::FormShow()
{
    m_detalhe->AoMostrar(V_TipoOperacao, *m_etiquetas);
}

// --- release and save

void TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick()
{
    m_detalhe->ValidaDesbloqueio(
        {NaoPermitido,
         NaoPermitido + QStringLiteral("Para realizar o Desbloqueio, é necessário informar o Parecer!."),
         NaoPermitido
             + QStringLiteral("Para realizar o Desbloqueio, é necessário informar o Parecer com valor maior que 10 "
                              "caracteres!.")});
    // No label identifiers are set: the operation covers the block as a whole.
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("D");
    m_detalhe->Executa(operacao, true);
}

void TF_BloqueioProducaoDetalheDocumento::B_GravaClick()
{
    m_detalhe->ValidaGrava();
    const QString parecer = m_ui->DBMemo2->toPlainText();
    // An empty opinion may be saved, but one that has been started must exceed 10 characters
    // without its outer spaces. "Liberado" has 8 and is refused, "Liberado ok" has 11 and passes,
    // and spaces alone count as 0 and are refused.
    if (!parecer.isEmpty() && parecer.trimmed().size() <= 10)
        ui::refuse(NaoPermitido
                       + QStringLiteral("É necessário informar o Parecer com valor maior que 10 caracteres!."),
                   m_ui->DBMemo2);
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("G");
    // The identifiers are those of the header row, rounded from floating point; a missing value
    // gives 0.
    operacao.idSetorIndustria = std::llround(m_detalhe->campo("ID_SETOR_INDUSTRIA").toDouble());
    operacao.idMotivoBloqueio = std::llround(m_detalhe->campo("ID_MOTIVO_BLOQUEIO").toDouble());
    m_detalhe->Executa(operacao, false);
}

} // namespace orbex::quality
