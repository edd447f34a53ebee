/*
 * Collects the sector, reason, document number and text of a block or a release of production
 * labels and sends them in one write. The same form serves both operations: tipoOperacao must be
 * set before the dialog is shown, because FormShow picks the captions from it and the later steps
 * branch on it. The button then runs ValidaDados and, if nothing is refused, Executa, which
 * gathers the fields and the V_ values into one OperacaoBloqueio for the dialog write runner.
 */
#include "quality/TF_BloqueioProducaoDetalhe.h"

#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/LookupFields.h"
#include "quality/SetorMotivo.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "ui/DialogWrite.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/NumberFormat.h"
#include "ui/Refuse.h"
#include "ui/SilentAbort.h"
#include "ui/widgets/MemoLimit.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducaoDetalhe.h"

#include <QPlainTextEdit>

namespace orbex::quality {

namespace {

// Each name serves both as the key the field is registered under and as the name told in its
// warnings.
const QString SetorResponsavel = QStringLiteral("SetorResponsavel");
const QString MotivoBloqueio = QStringLiteral("MotivoBloqueio");

} // namespace

// Quantity 1 and weight 12.5 give "1 etiqueta (12,500 kg)" with pt_BR separators. The singular is
// for exactly 1, so zero reads "0 etiquetas".
QString resumoEtiquetas(const ui::TotaisSelecao &totais)
{
    return QStringLiteral("%1 %2 (%3 kg)")
        .arg(ui::formatNumber(totais.quantidade, QStringLiteral(",0")),
             totais.quantidade == 1 ? QStringLiteral("etiqueta") : QStringLiteral("etiquetas"),
             ui::formatNumber(totais.peso, QStringLiteral(",0.000")));
}

TF_BloqueioProducaoDetalhe::TF_BloqueioProducaoDetalhe(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalhe>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalhe"));
    setupForm(*m_ui);
    connect(m_ui->B_Bloquear, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalhe::B_BloquearClick));
    // Caps the text while it is typed, so ValidaDados has no upper length to check.
    ui::limitLength(m_ui->Memo_Observacao, TamanhoObservacao);
}

TF_BloqueioProducaoDetalhe::~TF_BloqueioProducaoDetalhe() = default;

ui::NumEdit *TF_BloqueioProducaoDetalhe::edtSetorResponsavel() const { return m_ui->edtSetorResponsavel; }
ui::NumEdit *TF_BloqueioProducaoDetalhe::edtMotivoBloqueio() const { return m_ui->edtMotivoBloqueio; }
QLineEdit *TF_BloqueioProducaoDetalhe::Edt_NumeroDocumento() const { return m_ui->Edt_NumeroDocumento; }
QPlainTextEdit *TF_BloqueioProducaoDetalhe::Memo_Observacao() const { return m_ui->Memo_Observacao; }
QToolButton *TF_BloqueioProducaoDetalhe::B_Bloquear() const { return m_ui->B_Bloquear; }

// Any value other than "B" is handled as a release throughout the dialog.
bool TF_BloqueioProducaoDetalhe::bloqueio() const { return tipoOperacao == QLatin1String("B"); }

void TF_BloqueioProducaoDetalhe::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    // Runs at each show, so the texts follow a tipoOperacao changed in between.
    ui::guard(this, [this] { FormShow(); });
}

void TF_BloqueioProducaoDetalhe::FormShow()
{
    const bool b = bloqueio();
    setWindowTitle(b ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
    m_ui->B_Bloquear->setText(b ? QStringLiteral("&Bloquear") : QStringLiteral("Des&bloquear"));
    m_ui->B_Bloquear->setToolTip(b ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
    m_ui->lblMotivoBloqueio->setText(b ? QStringLiteral("Motivo Bloqueio") : QStringLiteral("Motivo Desbloqueio"));
    m_ui->Lbl_ObservacaoParecer->setText(b ? QStringLiteral("Observação") : QStringLiteral("Parecer"));
    QLineEdit *documento = m_ui->Edt_NumeroDocumento;
    // The document number is typed for a block alone; in a release the field is disabled, yet
    // Executa still sends the text it holds.
    documento->setEnabled(b);
    ui::setFieldFace(documento, b);
    // What the operation is about to change, before the user confirms it.
    if (V_Totais) {
        // Chooses verb and participle to agree with the count: a block of one label weighing 12.5
        // reads "Será bloqueada 1 etiqueta (12,500 kg).".
        const bool uma = V_Totais->quantidade == 1;
        showStatus((b ? (uma ? QStringLiteral("Será bloqueada ") : QStringLiteral("Serão bloqueadas "))
                      : (uma ? QStringLiteral("Será desbloqueada ") : QStringLiteral("Serão desbloqueadas ")))
                   + resumoEtiquetas(*V_Totais) + QLatin1Char('.'));
    }

    // The reason's kind depends on the operation, known by now.
    if (!m_lookups) {
        // Built on the first show and kept, so showing the dialog again does not register the
        // fields twice. m_setor and m_motivo are assigned here, so ValidaDados depends on the
        // dialog having been shown.
        m_lookups = new lookup::LookupFields(this, lookup::LookupMode::Dialog);
        m_setor = &m_lookups->add(SetorResponsavel, campoSetor(SetorResponsavel, AvisosCodigo::DoCampo, QString()));
        // Reads the operation each time it is called, so the reason field kept from an earlier
        // show still follows the current kind.
        const auto tipo = [this] { return bloqueio() ? QStringLiteral("B") : QStringLiteral("D"); };
        m_motivo = &m_lookups->add(MotivoBloqueio, campoMotivo(MotivoBloqueio, tipo, AvisosCodigo::DoCampo, QString()));
    }
}

// ValidaDados returns no result: the write is held back because ui::refuse does not come back to
// its caller. A new check must refuse in the same way.
void TF_BloqueioProducaoDetalhe::B_BloquearClick()
{
    ValidaDados();
    Executa();
}

void TF_BloqueioProducaoDetalhe::ValidaDados()
{
    // A code the field refuses has already been reported by it.
    const auto confere = [this](lookup::CodeField *campo) {
        // Cleared before the check, so validou stays false if check() leaves by an exception.
        validou = false;
        validou = campo->check();
        return validou;
    };
    // Sector, then reason, then the text fields: the first failure is the one told, and the field
    // passed along is the one it concerns.
    if (!confere(m_setor))
        ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. "
                                  "Por favor verifique."),
                   m_ui->edtSetorResponsavel);
    if (!confere(m_motivo))
        ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique."),
                   m_ui->edtMotivoBloqueio);
    // A block needs a document number that is not just blanks; its observation may stay empty. The
    // return below leaves the opinion checks to releases.
    if (bloqueio()) {
        if (m_ui->Edt_NumeroDocumento->text().trimmed().isEmpty())
            ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."),
                       m_ui->Edt_NumeroDocumento);
        return;
    }
    // Outer blanks do not count towards the length: "  liberado  " is measured as 8 characters and
    // refused below.
    const QString parecer = m_ui->Memo_Observacao->toPlainText().trimmed();
    if (parecer.isEmpty())
        ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!."),
                   m_ui->Memo_Observacao);
    // Ten characters are still refused and eleven pass, so "Liberado ok" is just long enough.
    if (parecer.size() <= 10)
        ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer "
                                  "com valor maior que 10 caracteres!."),
                   m_ui->Memo_Observacao);
}

void TF_BloqueioProducaoDetalhe::Executa()
{
    OperacaoBloqueio operacao;
    // The identifiers come from the Tag of each edit, not from the code typed; ValidaDados has
    // just run both fields' checks.
    operacao.idSetorIndustria = m_ui->edtSetorResponsavel->Tag();
    operacao.idMotivoBloqueio = m_ui->edtMotivoBloqueio->Tag();
    operacao.tipoOperacao = tipoOperacao;
    // Sent as typed, like the text below: the trimming in ValidaDados serves the checks alone, so
    // outer blanks and line breaks go along.
    operacao.numeroDocumento = m_ui->Edt_NumeroDocumento->text();
    operacao.observacaoParecer = m_ui->Memo_Observacao->toPlainText();
    operacao.codigoEmpresa = V_CodigoEmpresa;
    operacao.tipoOperacaoDocumento = V_TipoOperacaoDocumento;
    // All the identifiers travel in this one operation, so the write is called once and not per
    // label.
    operacao.ids = V_Identificadores;

    // The lambda holds `operacao` by reference, so the write has to finish before this method
    // returns. The first text heads the message of a failure and names the operation that was
    // tried.
    ui::runDialogWrite(*this,
                       QStringLiteral("Falha ao ") + (bloqueio() ? QStringLiteral("Bloquear") : QStringLiteral("Desbloquear"))
                           + QStringLiteral(" os Produtos da Produção!"),
                       QStringLiteral("\n"),
                       [&operacao](db::Database &database) { ExecutaBloqueioDesbloqueio(database, operacao); });
}

} // namespace orbex::quality
