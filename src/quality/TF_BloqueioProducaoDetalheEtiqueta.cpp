#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "lookup/PgStyle.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "quality/BloqueioLoteEntrada.h"
#include "ui/DateFormat.h"
#include "ui/DialogWrite.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/widgets/ExitCheck.h"
#include "ui/widgets/NumEdit.h"
#include "ui_TF_BloqueioProducaoDetalheEtiqueta.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <cmath>
#include <stdexcept>

namespace orbex::quality {

namespace {

constexpr int TamanhoObservacao = 2000;

// The dialog's statements, sections of its resource file.
QString sql(const char *nome)
{
    return sqlResource(QStringLiteral(":/quality/TF_BloqueioProducaoDetalheEtiqueta.sql"), QLatin1String(nome));
}

qint64 identificador(double valor) { return qint64(std::llround(valor)); }

} // namespace

TF_BloqueioProducaoDetalheEtiqueta::TF_BloqueioProducaoDetalheEtiqueta(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducaoDetalheEtiqueta>())
{
    setObjectName(QStringLiteral("F_BloqueioProducaoDetalheEtiqueta"));
    setupForm(*m_ui);

    // Novo, Grava, then the exit button last.
    if (auto *bar = findChild<QWidget *>(QStringLiteral("ToolBar1"))) {
        if (auto *layout = qobject_cast<QBoxLayout *>(bar->layout())) {
            layout->removeWidget(B_Sair());
            layout->insertWidget(layout->count() - 1, B_Sair());   // before the closing spacer
        }
    }

    m_query = new db::Query(QStringLiteral("Data_Base"), this);
    m_query->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    m_query->setText(sql("Qr_HistBloqueioLoteEntrada"));

    connect(m_ui->B_Grava, &QToolButton::clicked, this, ui::guarded(this, &TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick));
    connect(m_ui->btnSetorResponsavel, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheEtiqueta::btnSetorResponsavelClick));
    connect(m_ui->btnMotivoBloqueio, &QToolButton::clicked, this,
            ui::guarded(this, &TF_BloqueioProducaoDetalheEtiqueta::btnMotivoBloqueioClick));
    ui::onExit(m_ui->Edt_SetorResponsavel, [this] { Edt_SetorResponsavelExit(); });
    ui::onExit(m_ui->Edt_MotivoBloqueio, [this] { Edt_MotivoBloqueioExit(); });

    // Each edit goes to the row at once, as a data-aware control posts it.
    connect(m_ui->Edt_SetorResponsavel, &QLineEdit::textEdited, this,
            ui::guarded(this, [this] { gravaCodigo("CODIGO_SETOR", m_ui->Edt_SetorResponsavel); }));
    connect(m_ui->Edt_MotivoBloqueio, &QLineEdit::textEdited, this,
            ui::guarded(this, [this] { gravaCodigo("CODIGO_MOTIVO_BLOQUEIO", m_ui->Edt_MotivoBloqueio); }));
    connect(m_ui->Edt_NumeroDocumento, &QLineEdit::textEdited, this, ui::guarded(this, [this](const QString &text) {
                if (emEdicao())
                    setCampo("NUMERO_DOCUMENTO", text);
            }));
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
    setEditavel(!m_query->isEmpty());
}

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

void TF_BloqueioProducaoDetalheEtiqueta::setCampo(const char *nome, const QVariant &valor)
{
    m_query->setValue(0, coluna(nome), valor);
}

void TF_BloqueioProducaoDetalheEtiqueta::mostraLinha()
{
    QScopedValueRollback<bool> mostrando(m_mostrando, true);
    m_ui->DBText_Usuario->setText(campo("USUARIO").toString());
    const QVariant data = campo("DATA_OPERACAO");
    m_ui->DBText_Data->setText(data.isNull() ? QString()
                                             : data.toDateTime().toString(ui::shortDateFormat() + QStringLiteral(" hh:mm:ss")));
    for (auto [edit, nome] : {std::pair{m_ui->Edt_SetorResponsavel, "CODIGO_SETOR"},
                              std::pair{m_ui->Edt_MotivoBloqueio, "CODIGO_MOTIVO_BLOQUEIO"}}) {
        const QVariant codigo = campo(nome);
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
    QString texto = m_ui->DBMemo1->toPlainText();
    if (texto.size() > TamanhoObservacao) {
        texto.truncate(TamanhoObservacao);
        QScopedValueRollback<bool> mostrando(m_mostrando, true);
        m_ui->DBMemo1->setPlainText(texto);
        m_ui->DBMemo1->moveCursor(QTextCursor::End);
    }
    setCampo("OBSERVACAO_PARECER", texto);
}

// --- exit checks of the code fields

void TF_BloqueioProducaoDetalheEtiqueta::recusaCodigo(const QString &mensagem, const char *descricao, const char *id,
                                                      QWidget *edit)
{
    ui::warning(mensagem);
    setCampo(descricao, QVariant());
    setCampo(id, QVariant());
    mostraDescricoes();
    if (ui::canTakeFocus(edit))
        edit->setFocus();
    throw ui::SilentAbort();
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_SetorResponsavelExit()
{
    if (!emEdicao())
        return;
    const QVariant codigo = campo("CODIGO_SETOR");
    if (codigo.toString().trimmed().isEmpty()) {
        setCampo("DESCRICAO_SETOR", QVariant());
        setCampo("ID_SETOR_INDUSTRIA", QVariant());
        mostraDescricoes();
        return;
    }
    db::Query setor;
    setor.setText(sql("Setor"));
    setor.param(QStringLiteral("CODIGO_SETOR")).setAsInteger(identificador(codigo.toDouble()));
    setor.open();
    if (setor.isEmpty())
        recusaCodigo(QStringLiteral("Setor Responsável inválido ou não cadastrado."), "DESCRICAO_SETOR",
                     "ID_SETOR_INDUSTRIA", m_ui->Edt_SetorResponsavel);
    const QString descricao = setor.value(QStringLiteral("DESCRICAO")).toString();
    if (setor.value(QStringLiteral("ATIVO")).toInt() == 0)
        recusaCodigo(QStringLiteral("Setor Responsável ") + descricao + QStringLiteral(" inativo no sistema."),
                     "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA", m_ui->Edt_SetorResponsavel);
    setCampo("DESCRICAO_SETOR", descricao);
    setCampo("ID_SETOR_INDUSTRIA", setor.value(QStringLiteral("ID_SETOR_INDUSTRIA")));
    mostraDescricoes();
}

void TF_BloqueioProducaoDetalheEtiqueta::Edt_MotivoBloqueioExit()
{
    if (!emEdicao())
        return;
    const QVariant codigo = campo("CODIGO_MOTIVO_BLOQUEIO");
    if (codigo.toString().trimmed().isEmpty()) {
        setCampo("DESCRICAO_MOTIVO", QVariant());
        setCampo("ID_MOTIVO_BLOQUEIO", QVariant());
        mostraDescricoes();
        return;
    }
    db::Query motivo;
    motivo.setText(sql("Motivo"));
    motivo.param(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")).setAsInteger(identificador(codigo.toDouble()));
    motivo.open();
    const auto recusa = [this](const QString &mensagem) {
        recusaCodigo(mensagem, "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO", m_ui->Edt_MotivoBloqueio);
    };
    if (motivo.isEmpty())
        recusa(QStringLiteral("Motivo Bloqueio inválido ou não cadastrado."));
    const QString descricao = motivo.value(QStringLiteral("DESCRICAO")).toString();
    if (motivo.value(QStringLiteral("ATIVO")).toInt() == 0)
        recusa(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" inativo no sistema."));
    if (motivo.value(QStringLiteral("TIPO")).toString() != V_TipoOperacao) {
        const QString tipo = V_TipoOperacao == QLatin1String("B") ? QStringLiteral("Bloqueio") : QStringLiteral("Desbloqueio");
        recusa(QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" não é do tipo de ") + tipo
               + QLatin1Char('.'));
    }
    setCampo("DESCRICAO_MOTIVO", descricao);
    setCampo("ID_MOTIVO_BLOQUEIO", motivo.value(QStringLiteral("ID_MOTIVO_BLOQUEIO")));
    mostraDescricoes();
}

// --- searches

QString TF_BloqueioProducaoDetalheEtiqueta::tipoOperacaoLiteral() const
{
    // It is pasted into the list's text as a quoted literal: one letter only.
    if (V_TipoOperacao.size() != 1 || V_TipoOperacao[0] < QLatin1Char('A') || V_TipoOperacao[0] > QLatin1Char('Z'))
        throw std::invalid_argument("V_TipoOperacao must be one letter A-Z, not '" + V_TipoOperacao.toStdString() + "'");
    return V_TipoOperacao;
}

void TF_BloqueioProducaoDetalheEtiqueta::btnSetorResponsavelClick()
{
    if (ui::canTakeFocus(m_ui->Edt_SetorResponsavel))
        m_ui->Edt_SetorResponsavel->setFocus();
    const QVariant codigo = lookup::F_PesquisaGlobal5()->Open(sql("ListaSetor"), 1, 2, 3, lookup::pgWordSearch, QString());
    if (codigo.isNull() || !emEdicao())
        return;
    setCampo("CODIGO_SETOR", codigo);
    m_ui->Edt_SetorResponsavel->setValue(codigo.toDouble());
    Edt_SetorResponsavelExit();
}

void TF_BloqueioProducaoDetalheEtiqueta::btnMotivoBloqueioClick()
{
    if (ui::canTakeFocus(m_ui->Edt_MotivoBloqueio))
        m_ui->Edt_MotivoBloqueio->setFocus();
    const QString lista = sql("ListaMotivo").replace(QStringLiteral("{TIPO}"), tipoOperacaoLiteral());
    const QVariant codigo = lookup::F_PesquisaGlobal5()->Open(lista, 1, 2, 3, lookup::pgWordSearch, QString());
    if (codigo.isNull() || !emEdicao())
        return;
    setCampo("CODIGO_MOTIVO_BLOQUEIO", codigo);
    m_ui->Edt_MotivoBloqueio->setValue(codigo.toDouble());
    Edt_MotivoBloqueioExit();
}

bool TF_BloqueioProducaoDetalheEtiqueta::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {   // virtual key 114, whatever the shift state
        QWidget *focused = QApplication::focusWidget();
        if (focused == m_ui->Edt_SetorResponsavel) {
            m_ui->btnSetorResponsavel->click();
            return true;
        }
        if (focused == m_ui->Edt_MotivoBloqueio) {
            m_ui->btnMotivoBloqueio->click();
            return true;
        }
    }
    return TF_Single_Form5::FormKeyPress(event);
}

// --- save

void TF_BloqueioProducaoDetalheEtiqueta::B_GravaClick()
{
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
    if (focused == m_ui->Edt_SetorResponsavel)
        Edt_SetorResponsavelExit();
    else if (focused == m_ui->Edt_MotivoBloqueio)
        Edt_MotivoBloqueioExit();

    const auto opcional = [this](const char *nome) -> std::optional<qint64> {
        const QVariant v = campo(nome);
        return v.isNull() ? std::nullopt : std::optional<qint64>(identificador(v.toDouble()));
    };
    DadosBloqueio dados;
    dados.idSetorIndustria = opcional("ID_SETOR_INDUSTRIA");
    dados.idMotivoBloqueio = opcional("ID_MOTIVO_BLOQUEIO");
    dados.numeroDocumento = campo("NUMERO_DOCUMENTO").toString();
    dados.observacao = campo("OBSERVACAO_PARECER").toString();
    dados.idBloqueioLoteEntrada = identificador(campo("ID_BLOQUEIO_LOTE_ENTRADA").toDouble());
    ui::runDialogWrite(*this, QStringLiteral("Falha ao gravar dados do Bloqueio!"), QStringLiteral("\r\n"),
                       [&dados](db::Database &database) { GravaDadosBloqueio(database, dados); });
}

} // namespace orbex::quality
