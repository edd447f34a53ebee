#include "quality/TF_BloqueioProducaoDetalheDocumento.h"

#include "data/ModuleError.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/CodeField.h"
#include "quality/LabelGrid.h"
#include "quality/SetorMotivo.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "ui/DateFormat.h"
#include "ui/DialogWrite.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Refuse.h"
#include "ui/grid/DataGrid.h"
#include "ui/widgets/MemoLimit.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducaoDetalheDocumento.h"

#include <QScopedValueRollback>
#include <cmath>
#include <stdexcept>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/TF_BloqueioProducaoDetalheDocumento.sql"));

const QString NaoPermitido = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! ");

QString informeCampo(const QString &campo)
{
    return NaoPermitido + QStringLiteral("É necessário informar o campo \"") + campo + QStringLiteral("\".");
}

// The identifier of a typed code, read inside the write: an unknown code
// fails the write with the field's own warning.
qint64 identificadorDoCodigo(const QString &tabela, const QString &id, const QString &chave, qint64 codigo,
                             const QString &rotulo)
{
    const QVariant valor = BuscaCodigo(tabela, id, chave, QString(), codigo);
    if (valor.isNull())
        throw ModuleError(rotulo + QStringLiteral(" inválido ou não cadastrado."));
    return std::llround(valor.toDouble());
}

} // namespace

TF_BloqueioProducaoDetalheDocumento::TF_BloqueioProducaoDetalheDocumento(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalheDocumento>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheDocumento"));
    setupForm(*m_ui);
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    // Novo, Grava, Desbloquear, then the exit button last.
    sairPorUltimo();
    u.Grid_LoteEntrada->setColumns(labelGridColumns(false, LabelGridKind::BlockLabels));

    // The queries, after the grid.
    m_cabecalho = new db::Query(QStringLiteral("Data_Base"), this);
    m_cabecalho->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    m_cabecalho->setText(sql("Qr_HistBloqueioLoteEntrada"));
    m_cabecalho->declareField(QStringLiteral("DATA_BLOQUEIO"), db::FieldType::DateTime);
    m_etiquetas = new db::Query(QStringLiteral("Data_Base"), this);
    m_etiquetas->setObjectName(QStringLiteral("Qr_Lote_Entrada"));
    m_etiquetas->setText(sql("Qr_Lote_Entrada"));
    m_etiquetas->declareField(QStringLiteral("SITUACAO_BLOQUEIO"), db::FieldType::Integer);
    m_etiquetas->declareField(QStringLiteral("QUANTIDADE_ETIQUETA"), db::FieldType::Integer);
    for (const char *date : {"DATA_PRODUCAO", "DATA_ABATE", "DATA_BLOQUEIO"})
        m_etiquetas->declareField(QString::fromLatin1(date), db::FieldType::DateTime);
    m_etiquetas->declareField(QStringLiteral("PESO"), db::FieldType::Float, QStringLiteral(",0.000"));
    u.Grid_LoteEntrada->setQuery(m_etiquetas);

    connect(u.B_Desbloqueio, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick));
    connect(u.B_Grava, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheDocumento::B_GravaClick));

    // The release sector and reason: warnings of their own, the user stays on a refused code.
    m_setor = new lookup::CodeField(this, {u.Edt_SetorResponsavel, u.btnSetorResponsavel, u.Lbl_SetorResponsavel},
                                    campoSetor(QStringLiteral("SetorResponsavel"), AvisosCodigo::Proprios, QString()));
    m_motivo = new lookup::CodeField(
        this, {u.Edt_MotivoBloqueio, u.btnMotivoBloqueio, u.Lbl_MotivoBloqueio},
        campoMotivo(QStringLiteral("MotivoBloqueio"), [this] { return V_TipoOperacao; }, AvisosCodigo::Proprios,
                    QString(), QStringLiteral("Motivo Desbloqueio")));

    // Each edit goes to the header row at once, as a data-aware control posts it.
    ui::limitLength(u.DBMemo1, TamanhoObservacao);
    ui::limitLength(u.DBMemo2, TamanhoObservacao);
    connect(u.Edt_NumeroDocumento, &QLineEdit::textEdited, this,
            ui::guarded(this, [this](const QString &texto) { setCampo("NUMERO_DOCUMENTO", texto); }));
    connect(u.DBMemo1, &QPlainTextEdit::textChanged, this, ui::guarded(this, [this] {
                setCampo("OBSERVACAO", m_ui->DBMemo1->toPlainText());
            }));
    connect(u.DBMemo2, &QPlainTextEdit::textChanged, this, ui::guarded(this, [this] {
                setCampo("PARECER_DESBLOQUEIO", m_ui->DBMemo2->toPlainText());
            }));
}

TF_BloqueioProducaoDetalheDocumento::~TF_BloqueioProducaoDetalheDocumento()
{
    m_ui->Grid_LoteEntrada->setQuery(nullptr);
}

// --- opening

void TF_BloqueioProducaoDetalheDocumento::Abrir(qint64 idBloqueioLoteEntrada)
{
    m_cabecalho->close();
    m_cabecalho->param(QStringLiteral("id_bloqueio_lote_entrada")).setAsInteger(idBloqueioLoteEntrada);
    m_cabecalho->open();
    mostraCabecalho();
}

void TF_BloqueioProducaoDetalheDocumento::AbrirDesbloqueio(qint64 idBloqueioLoteEntrada)
{
    Abrir(idBloqueioLoteEntrada);
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    u.Edt_NumeroDocumento->setEnabled(false);
    u.DBMemo1->setReadOnly(true);
    ui::setFieldFace(u.Edt_NumeroDocumento, false);
    ui::setFieldFace(u.DBMemo1, false);
    V_TipoOperacao = QStringLiteral("D");
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    m_maximizada = true;
    u.B_Grava->setEnabled(false);
}

void TF_BloqueioProducaoDetalheDocumento::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducaoDetalheDocumento::FormShow()
{
    // Maximised once placed: the base window centres itself when first shown.
    if (m_maximizada)
        setWindowState(windowState() | Qt::WindowMaximized);
    const bool desbloqueio = V_TipoOperacao == QLatin1String("D");
    m_ui->B_Desbloqueio->setVisible(V_TipoOperacao != QLatin1String("B"));
    m_etiquetas->close();
    if (!desbloqueio)
        return;
    m_etiquetas->param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))
        .setAsInteger(std::llround(campo("ID_BLOQUEIO_LOTE_ENTRADA").toDouble()));
    m_etiquetas->open();
}

// --- the header row and the controls

QVariant TF_BloqueioProducaoDetalheDocumento::campo(const char *nome) const
{
    if (!m_cabecalho->isOpen() || m_cabecalho->isEmpty())
        return {};
    const int c = m_cabecalho->fieldIndex(QLatin1String(nome));
    if (c < 0)
        throw std::logic_error(std::string("Qr_HistBloqueioLoteEntrada has no field ") + nome);
    return m_cabecalho->value(0, c);
}

void TF_BloqueioProducaoDetalheDocumento::setCampo(const char *nome, const QVariant &valor)
{
    if (m_mostrando || !m_cabecalho->isOpen() || m_cabecalho->isEmpty())
        return;
    m_cabecalho->setValue(0, m_cabecalho->fieldIndex(QLatin1String(nome)), valor);
}

void TF_BloqueioProducaoDetalheDocumento::mostraCabecalho()
{
    QScopedValueRollback<bool> mostrando(m_mostrando, true);
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    u.DBText_Usuario->setText(campo("USUARIO_BLOQUEIO").toString());
    const QVariant data = campo("DATA_BLOQUEIO");
    u.DBText_Data->setText(data.isNull() ? QString()
                                         : data.toDateTime().toString(ui::shortDateFormat() + QStringLiteral(" hh:mm:ss")));
    u.DBText_SetorBloqueador->setText(campo("DESCRICAO_SETOR_BLOQUEADOR").toString());
    u.DBText_MotivoBloqueador->setText(campo("DESCRICAO_MOTIVO_BLOQUEADOR").toString());
    u.Edt_NumeroDocumento->setText(campo("NUMERO_DOCUMENTO").toString());
    u.DBMemo1->setPlainText(campo("OBSERVACAO").toString());
    u.DBMemo2->setPlainText(campo("PARECER_DESBLOQUEIO").toString());
}

// --- release and save

void TF_BloqueioProducaoDetalheDocumento::B_DesbloqueioClick()
{
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    if (u.Edt_SetorResponsavel->Value() == 0)
        ui::refuse(informeCampo(QStringLiteral("Setor Responsável")), u.Edt_SetorResponsavel);
    if (u.Edt_MotivoBloqueio->Value() == 0)
        ui::refuse(informeCampo(QStringLiteral("Motivo Desbloqueio")), u.Edt_MotivoBloqueio);
    const QString parecer = u.DBMemo2->toPlainText().trimmed();
    if (parecer.isEmpty())
        ui::refuse(NaoPermitido + QStringLiteral("Para realizar o Desbloqueio, é necessário informar o Parecer!."),
                   u.DBMemo2);
    if (parecer.size() <= 10)
        ui::refuse(NaoPermitido
                       + QStringLiteral("Para realizar o Desbloqueio, é necessário informar o Parecer com valor maior "
                                        "que 10 caracteres!."),
                   u.DBMemo2);
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("D");
    executa(operacao, true);
}

void TF_BloqueioProducaoDetalheDocumento::B_GravaClick()
{
    Ui::TF_BloqueioProducaoDetalheDocumento &u = *m_ui;
    if (u.Edt_NumeroDocumento->text().trimmed().isEmpty())
        ui::refuse(informeCampo(QStringLiteral("Número Documento")), u.Edt_NumeroDocumento);
    const QString parecer = u.DBMemo2->toPlainText();
    if (!parecer.isEmpty() && parecer.trimmed().size() <= 10)
        ui::refuse(NaoPermitido
                       + QStringLiteral("É necessário informar o Parecer com valor maior que 10 caracteres!."),
                   u.DBMemo2);
    OperacaoDocumento operacao;
    operacao.tipoOperacao = QStringLiteral("G");
    operacao.idSetorIndustria = std::llround(campo("ID_SETOR_INDUSTRIA").toDouble());
    operacao.idMotivoBloqueio = std::llround(campo("ID_MOTIVO_BLOQUEIO").toDouble());
    executa(operacao, false);
}

void TF_BloqueioProducaoDetalheDocumento::executa(const OperacaoDocumento &dados, bool idsDosCodigos)
{
    OperacaoDocumento operacao = dados;
    operacao.idBloqueioLoteEntrada = m_cabecalho->param(QStringLiteral("id_bloqueio_lote_entrada")).value().toLongLong();
    operacao.numeroDocumento = campo("NUMERO_DOCUMENTO").toString();
    operacao.observacao = campo("OBSERVACAO").toString();
    operacao.parecerDesbloqueio = campo("PARECER_DESBLOQUEIO").toString();
    // The codes as typed: a code not yet left is used as it stands, and one
    // that has no row fails the write.
    const qint64 setor = m_ui->Edt_SetorResponsavel->code();
    const qint64 motivo = m_ui->Edt_MotivoBloqueio->code();
    ui::runDialogWrite(*this, QStringLiteral("Falha ao gravar dados do Bloqueio!"), QStringLiteral("\r\n"),
                       [&](db::Database &database) {
                           if (idsDosCodigos) {
                               operacao.idSetorIndustria = identificadorDoCodigo(
                                   QStringLiteral("ORBEX_PCP.SETOR_INDUSTRIA"), QStringLiteral("ID_SETOR_INDUSTRIA"),
                                   QStringLiteral("CODIGO_SETOR"), setor, QStringLiteral("Setor Responsável"));
                               operacao.idMotivoBloqueio = identificadorDoCodigo(
                                   QStringLiteral("ORBEX_PCP.MOTIVO_BLOQUEIO"), QStringLiteral("ID_MOTIVO_BLOQUEIO"),
                                   QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"), motivo,
                                   QStringLiteral("Motivo Desbloqueio"));
                           }
                           ExecutaOperacaoDocumento(database, operacao);
                       });
}

} // namespace orbex::quality
