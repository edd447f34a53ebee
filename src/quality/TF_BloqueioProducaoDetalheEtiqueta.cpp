/*
 * Shows one row of block history and, when opened for editing, saves its sector, reason, document
 * number and observation. Row 0 of m_query is the working copy: carrega reads it, mostraLinha
 * copies it to the controls, and edits and lookup results are written back to it as they happen.
 * B_GravaClick then builds the data to save from that row, not from the controls. emEdicao guards
 * these writes, so a read-only or empty window changes nothing.
 */
#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "lookup/fields/CodeField.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "quality/SetorMotivo.h"
#include "ui/DateFormat.h"
#include "ui/DialogWrite.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/widgets/MemoLimit.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducaoDetalheEtiqueta.h"

#include <QScopedValueRollback>
#include <cmath>
#include <stdexcept>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/TF_BloqueioProducaoDetalheEtiqueta.sql"));

// Rounds first, so an identifier held as 41.9999 becomes 42 before it is turned into a whole
// number.
qint64 identificador(double valor) { return ui::NumEdit::wholeCode(std::round(valor)); }

} // namespace

TF_BloqueioProducaoDetalheEtiqueta::TF_BloqueioProducaoDetalheEtiqueta(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalheEtiqueta>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheEtiqueta"));
    setupForm(*m_ui);

    // Novo, Grava, then the exit button last.
    sairPorUltimo();

    m_query = new db::Query(QStringLiteral("Data_Base"), this);
    m_query->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    m_query->setText(sql("Qr_HistBloqueioLoteEntrada"));

    connect(m_ui->B_Grava, &QToolButton::clicked, this, ui::guarded(this, &TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick));
    // The sector and reason: checked on leaving, searched with their buttons
    // or F3; each result goes to the row at once.
    m_setor = new lookup::CodeField(
        this, {m_ui->Edt_SetorResponsavel, m_ui->btnSetorResponsavel, m_ui->DBText_DescricaoSetor},
        campoSetor(QStringLiteral("SetorResponsavel"), AvisosCodigo::Proprios, QString()));
    m_motivo = new lookup::CodeField(
        this, {m_ui->Edt_MotivoBloqueio, m_ui->btnMotivoBloqueio, m_ui->DBText_DescricaoMotivo},
        campoMotivo(QStringLiteral("MotivoBloqueio"), [this] { return V_TipoOperacao; }, AvisosCodigo::Proprios,
                    QString()));
    // A finished check updates code, description and identifier together, which keeps the row
    // consistent with what the lookup found.
    connect(m_setor, &lookup::CodeField::checked, this, [this] {
        gravaResultado(*m_setor, "CODIGO_SETOR", "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA");
    });
    connect(m_motivo, &lookup::CodeField::checked, this, [this] {
        gravaResultado(*m_motivo, "CODIGO_MOTIVO_BLOQUEIO", "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO");
    });

    // Each edit goes to the row at once, as a data-aware control posts it.
    connect(m_ui->Edt_SetorResponsavel, &QLineEdit::textEdited, this,
            ui::guarded(this, [this] { gravaCodigo("CODIGO_SETOR", m_ui->Edt_SetorResponsavel); }));
    connect(m_ui->Edt_MotivoBloqueio, &QLineEdit::textEdited, this,
            ui::guarded(this, [this] { gravaCodigo("CODIGO_MOTIVO_BLOQUEIO", m_ui->Edt_MotivoBloqueio); }));
    // textEdited fires for the user's typing but not for setText, so filling the field in
    // mostraLinha does not write back to the row.
    connect(m_ui->Edt_NumeroDocumento, &QLineEdit::textEdited, this, ui::guarded(this, [this](const QString &text) {
                if (emEdicao())
                    setCampo("NUMERO_DOCUMENTO", text);
            }));
    ui::limitLength(m_ui->DBMemo1, TamanhoObservacao);
    // A plain text edit has no signal for user edits alone: textChanged also fires when
    // mostraLinha fills the memo, hence the m_mostrando test in the handler.
    connect(m_ui->DBMemo1, &QPlainTextEdit::textChanged, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheEtiqueta::DBMemo1Change));
}

TF_BloqueioProducaoDetalheEtiqueta::~TF_BloqueioProducaoDetalheEtiqueta() = default;

// --- opening

void TF_BloqueioProducaoDetalheEtiqueta::AbrirSomenteLeitura(double idHistBloqueioLoteEntrada)
{
    carrega(idHistBloqueioLoteEntrada);
    V_TipoOperacao = QStringLiteral("B");
    m_somenteLeitura = true;
    setEditavel(false);
}

void TF_BloqueioProducaoDetalheEtiqueta::Abrir(double idHistBloqueioLoteEntrada)
{
    carrega(idHistBloqueioLoteEntrada);
    m_somenteLeitura = false;
    // When no row was found there is nothing to edit, so the fields stay locked.
    setEditavel(!m_query->isEmpty());
}

// The query is closed before its parameter changes, so a second opening reads afresh. If no row
// comes back, campo returns empty values and mostraLinha blanks the controls.
void TF_BloqueioProducaoDetalheEtiqueta::carrega(double idHistBloqueioLoteEntrada)
{
    m_query->close();
    m_query->param(QStringLiteral("id_hist_bloqueio_lote_entrada")).setAsInteger(identificador(idHistBloqueioLoteEntrada));
    m_query->open();
    mostraLinha();
}

void TF_BloqueioProducaoDetalheEtiqueta::setEditavel(bool editavel)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->Edt_SetorResponsavel, m_ui->Edt_MotivoBloqueio,
                                                       m_ui->btnSetorResponsavel, m_ui->btnMotivoBloqueio,
                                                       m_ui->Edt_NumeroDocumento})
        w->setEnabled(editavel);
    // The memo is made read-only instead of disabled, so a long text can still be scrolled and
    // selected.
    m_ui->DBMemo1->setReadOnly(!editavel);
    m_ui->B_Grava->setEnabled(editavel);
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->Edt_SetorResponsavel, m_ui->Edt_MotivoBloqueio,
                                                       m_ui->Edt_NumeroDocumento, m_ui->DBMemo1})
        ui::setFieldFace(w, editavel);
}

bool TF_BloqueioProducaoDetalheEtiqueta::emEdicao() const
{
    return !m_somenteLeitura && m_query->isOpen() && !m_query->isEmpty();
}

// --- the row and the controls

int TF_BloqueioProducaoDetalheEtiqueta::coluna(const char *nome) const
{
    const int c = m_query->fieldIndex(QLatin1String(nome));
    // A missing column means the SQL and this class disagree, which is a programming error and not
    // bad input, so it throws instead of returning an empty value.
    if (c < 0)
        throw std::logic_error(std::string("Qr_HistBloqueioLoteEntrada has no field ") + nome);
    return c;
}

QVariant TF_BloqueioProducaoDetalheEtiqueta::campo(const char *nome) const
{
    if (!m_query->isOpen() || m_query->isEmpty())
        return {};
    return m_query->value(0, coluna(nome));
}

// Unlike campo, this does not check that a row exists; callers test emEdicao first.
void TF_BloqueioProducaoDetalheEtiqueta::setCampo(const char *nome, const QVariant &valor)
{
    m_query->setValue(0, coluna(nome), valor);
}

void TF_BloqueioProducaoDetalheEtiqueta::mostraLinha()
{
    // Marks the filling of the controls as the program's own, and restores the flag even if a
    // field read throws.
    QScopedValueRollback<bool> mostrando(m_mostrando, true);
    m_ui->DBText_Usuario->setText(campo("USUARIO").toString());
    const QVariant data = campo("DATA_OPERACAO");
    m_ui->DBText_Data->setText(data.isNull() ? QString()
                                             : data.toDateTime().toString(ui::shortDateFormat() + QStringLiteral(" hh:mm:ss")));
    for (auto [edit, nome] : {std::pair{m_ui->Edt_SetorResponsavel, "CODIGO_SETOR"},
                              std::pair{m_ui->Edt_MotivoBloqueio, "CODIGO_MOTIVO_BLOQUEIO"}}) {
        const QVariant codigo = campo(nome);
        // A null code leaves the edit blank; converting it would show 0, as if that code had been
        // entered.
        if (codigo.isNull())
            edit->clear();
        else
            edit->setValue(codigo.toDouble());
    }
    mostraDescricoes();
    m_ui->Edt_NumeroDocumento->setText(campo("NUMERO_DOCUMENTO").toString());
    m_ui->DBMemo1->setPlainText(campo("OBSERVACAO_PARECER").toString());
}

void TF_BloqueioProducaoDetalheEtiqueta::mostraDescricoes()
{
    m_ui->DBText_DescricaoSetor->setText(campo("DESCRICAO_SETOR").toString());
    m_ui->DBText_DescricaoMotivo->setText(campo("DESCRICAO_MOTIVO").toString());
}

// Stores the code alone. Until the lookup is checked, the row holds the new code beside the
// previous description and identifier, which is why B_GravaClick checks a field still in focus.
void TF_BloqueioProducaoDetalheEtiqueta::gravaCodigo(const char *nome, ui::NumEdit *edit)
{
    if (!emEdicao())
        return;
    // An empty edit is a NULL code; anything else is the value the edit reads.
    setCampo(nome, edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->Value()));
}

void TF_BloqueioProducaoDetalheEtiqueta::DBMemo1Change()
{
    if (m_mostrando || !emEdicao())
        return;
    setCampo("OBSERVACAO_PARECER", m_ui->DBMemo1->toPlainText());
}

// The parameter campo hides the method of the same name here. An identifier of 0 means the code
// was not found: the typed code is kept, while description and identifier become null so that no
// earlier match remains. The cast relies on both lookup fields having been built on a NumEdit.
void TF_BloqueioProducaoDetalheEtiqueta::gravaResultado(const lookup::CodeField &campo, const char *codigo,
                                                        const char *descricao, const char *id)
{
    if (!emEdicao())
        return;
    const bool achado = campo.id() != 0;
    gravaCodigo(codigo, static_cast<ui::NumEdit *>(campo.controls().edit));
    setCampo(descricao, achado ? QVariant(campo.description()) : QVariant());
    setCampo(id, achado ? QVariant(campo.id()) : QVariant());
}

// --- save

void TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick()
{
    // Also stops a save when the window is read-only or has no row.
    if (!emEdicao())
        return;
    if (m_ui->Edt_NumeroDocumento->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."));
        if (ui::canTakeFocus(m_ui->Edt_NumeroDocumento))
            m_ui->Edt_NumeroDocumento->setFocus();
        return;
    }
    // The toolbar takes no focus, so a code typed in a field still being
    // edited has not been checked: check it now, or its identifier would be
    // the old one.
    QWidget *focused = focusWidget();
    // This has to precede the reading of the identifiers below, because check leads through the
    // checked signal to gravaResultado, which refreshes them in the row.
    if (focused == m_ui->Edt_SetorResponsavel)
        m_setor->check();
    else if (focused == m_ui->Edt_MotivoBloqueio)
        m_motivo->check();

    const auto opcional = [this](const char *nome) -> std::optional<qint64> {
        const QVariant v = campo(nome);
        return v.isNull() ? std::nullopt : std::optional<qint64>(identificador(v.toDouble()));
    };
    DadosBloqueio dados;
    dados.idSetorIndustria = opcional("ID_SETOR_INDUSTRIA");
    dados.idMotivoBloqueio = opcional("ID_MOTIVO_BLOQUEIO");
    dados.numeroDocumento = campo("NUMERO_DOCUMENTO").toString();
    dados.observacao = campo("OBSERVACAO_PARECER").toString();
    // The write is addressed to the block's identifier taken from the row, not to the history
    // identifier the window was opened with.
    dados.idBloqueioLoteEntrada = identificador(campo("ID_BLOQUEIO_LOTE_ENTRADA").toDouble());
    // The lambda holds dados by reference, so it has to run before this method returns.
    ui::runDialogWrite(*this, QStringLiteral("Falha ao gravar dados do Bloqueio!"), QStringLiteral("\r\n"),
                       [&dados](db::Database &database) { GravaDadosBloqueio(database, dados); });
}

} // namespace orbex::quality
