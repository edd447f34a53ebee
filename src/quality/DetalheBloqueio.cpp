/*
 * Drives the controls of a dialog about one block: it loads the block's header row, shows it,
 * copies edits back into it, checks the input and writes the result. The header query is the
 * shared state, since the write takes the document number and both texts from its row and not from
 * the controls, while the sector and reason come from the two code fields. Abrir or
 * AbrirDesbloqueio has to run first, because the block's id is later read back from the query's
 * parameter. The checks are separate calls that the write does not make itself.
 */
#include "quality/DetalheBloqueio.h"

#include "data/ModuleError.h"
#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "quality/SetorMotivo.h"
#include "quality/data/BloqueioLoteEntrada.h"
#include "ui/DateFormat.h"
#include "ui/DialogWrite.h"
#include "ui/FieldFace.h"
#include "ui/Guard.h"
#include "ui/Refuse.h"
#include "ui/widgets/MemoLimit.h"
#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <cmath>
#include <stdexcept>

namespace orbex::quality {

namespace {

const SqlFile sql(QStringLiteral(":/quality/DetalheBloqueio.sql"));

// The identifier of a typed code, read inside the write: an unknown code
// fails the write with the field's own warning.
qint64 identificadorDoCodigo(const QString &tabela, const QString &id, const QString &chave, qint64 codigo,
                             const QString &rotulo)
{
    // A null result means that no row has this code; with the label "Setor Responsável" the
    // warning reads "Setor Responsável inválido ou não cadastrado."
    const QVariant valor = BuscaCodigo(tabela, id, chave, QString(), codigo);
    if (valor.isNull())
        throw ModuleError(rotulo + QStringLiteral(" inválido ou não cadastrado."));
    // The id arrives as a floating value, so it is rounded; a plain cast would turn 41.9999 into
    // 41.
    return std::llround(valor.toDouble());
}

// Gives 0 for a plain edit that is empty or holds no number, which is why the checks read 0 as
// "not filled in".
double valorDe(QLineEdit *edit)
{
    const auto *numero = qobject_cast<const ui::NumEdit *>(edit);
    return numero ? numero->Value() : edit->text().trimmed().toDouble();
}

} // namespace

// Prepares the label query without opening it; AoMostrar sets the block's id and opens it.
void carregaEtiquetasDoBloqueio(db::Query &query, bool soBloqueadas)
{
    query.setText(sql("Qr_Lote_Entrada"));
    AtivaFiltros(query, {QStringLiteral("P_BLOQUEADAS")}, soBloqueadas);
    // SQLite gives computed columns no type: the tick, when listed, takes the grid's 1/0.
    for (const char *inteiro : {"SELECIONADO", "SITUACAO_BLOQUEIO", "QUANTIDADE_ETIQUETA"})
        query.declareField(QString::fromLatin1(inteiro), db::FieldType::Integer);
    for (const char *date : {"DATA_PRODUCAO", "DATA_ABATE", "DATA_BLOQUEIO"})
        query.declareField(QString::fromLatin1(date), db::FieldType::DateTime);
    query.declareField(QStringLiteral("PESO"), db::FieldType::Float, QStringLiteral(",0.000"));
}

DetalheBloqueio::DetalheBloqueio(QDialog *dialogo, const ControlesDetalheBloqueio &controles,
                                 const QString &sqlCabecalho, std::function<QString()> tipoOperacao)
    : QObject(dialogo), m_dialogo(dialogo), m_controles(controles)
{
    // The query and both code fields are children of the dialog, so Qt deletes them with it.
    m_cabecalho = new db::Query(QStringLiteral("Data_Base"), dialogo);
    m_cabecalho->setObjectName(QStringLiteral("Qr_HistBloqueioLoteEntrada"));
    m_cabecalho->setText(sqlCabecalho);
    m_cabecalho->declareField(QStringLiteral("DATA_BLOQUEIO"), db::FieldType::DateTime);

    // The release sector and reason: warnings of their own, the user stays on a refused code.
    m_setor = new lookup::CodeField(dialogo, controles.setor,
                                    campoSetor(QStringLiteral("SetorResponsavel"), AvisosCodigo::Proprios, QString()));
    m_motivo = new lookup::CodeField(dialogo, controles.motivo,
                                     campoMotivo(QStringLiteral("MotivoBloqueio"), std::move(tipoOperacao),
                                                 AvisosCodigo::Proprios, QString(),
                                                 QStringLiteral("Motivo Desbloqueio")));

    // Each edit goes to the header row at once, as a data-aware control posts it.
    ui::limitLength(controles.observacao, TamanhoObservacao);
    ui::limitLength(controles.parecer, TamanhoObservacao);
    // textEdited fires for the user's typing but not for setText, so showing the header does not
    // come back through here. The textChanged of the two memos below does fire when the program
    // fills them, and setCampo has to ignore that.
    connect(controles.numeroDocumento, &QLineEdit::textEdited, this,
            ui::guarded(dialogo, [this](const QString &texto) { setCampo("NUMERO_DOCUMENTO", texto); }));
    connect(controles.observacao, &QPlainTextEdit::textChanged, this, ui::guarded(dialogo, [this] {
                setCampo("OBSERVACAO", m_controles.observacao->toPlainText());
            }));
    connect(controles.parecer, &QPlainTextEdit::textChanged, this, ui::guarded(dialogo, [this] {
                setCampo("PARECER_DESBLOQUEIO", m_controles.parecer->toPlainText());
            }));
}

// --- opening

void DetalheBloqueio::Abrir(qint64 idBloqueioLoteEntrada)
{
    // The parameter keeps the id after the query opens, and idBloqueio reads it from there.
    m_cabecalho->close();
    m_cabecalho->param(QStringLiteral("id_bloqueio_lote_entrada")).setAsInteger(idBloqueioLoteEntrada);
    m_cabecalho->open();
    mostraCabecalho();
}

void DetalheBloqueio::AbrirDesbloqueio(qint64 idBloqueioLoteEntrada)
{
    Abrir(idBloqueioLoteEntrada);
    m_controles.numeroDocumento->setEnabled(false);
    // Read-only and not disabled, so a long text can still be scrolled, selected and copied.
    m_controles.observacao->setReadOnly(true);
    ui::setFieldFace(m_controles.numeroDocumento, false);
    ui::setFieldFace(m_controles.observacao, false);
    // Belongs before the dialog is shown, because Qt hides a visible window when its flags change.
    m_dialogo->setWindowFlags(m_dialogo->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowMaximizeButtonHint);
    // Noted here and applied in AoMostrar.
    m_maximizada = true;
    m_controles.grava->setEnabled(false);
}

void DetalheBloqueio::AoMostrar(const QString &tipoOperacao, db::Query &etiquetas)
{
    // Maximised once placed: the base window centres itself when first shown.
    if (m_maximizada)
        m_dialogo->setWindowState(m_dialogo->windowState() | Qt::WindowMaximized);
    // "B" hides the release controls and leaves the label list closed, "D" shows the controls and
    // loads the list, and any other type shows the controls with the list closed.
    m_controles.desbloqueio->setVisible(tipoOperacao != QLatin1String("B"));
    etiquetas.close();
    if (tipoOperacao != QLatin1String("D"))
        return;
    // Without a header row campo gives an empty value, which becomes id 0 here.
    etiquetas.param(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))
        .setAsInteger(std::llround(campo("ID_BLOQUEIO_LOTE_ENTRADA").toDouble()));
    etiquetas.open();
}

// Taken from the parameter and not from the row, so the id is known even when the query found no
// row.
qint64 DetalheBloqueio::idBloqueio() const
{
    return m_cabecalho->param(QStringLiteral("id_bloqueio_lote_entrada")).value().toLongLong();
}

// --- the header row and the controls

QVariant DetalheBloqueio::campo(const char *nome) const
{
    // No open row is a normal state and gives an empty value, which callers turn into an empty
    // text or 0. A field name the query lacks is a programming error and throws, though this shows
    // up only once there is a row.
    if (!m_cabecalho->isOpen() || m_cabecalho->isEmpty())
        return {};
    const int c = m_cabecalho->fieldIndex(QLatin1String(nome));
    if (c < 0)
        throw std::logic_error(std::string("Qr_HistBloqueioLoteEntrada has no field ") + nome);
    return m_cabecalho->value(0, c);
}

void DetalheBloqueio::setCampo(const char *nome, const QVariant &valor)
{
    // While mostraCabecalho fills the controls, their change signals must not write back; a NULL
    // text, for example, could return to the row as an empty one. With no row there is nothing to
    // edit.
    if (m_mostrando || !m_cabecalho->isOpen() || m_cabecalho->isEmpty())
        return;
    m_cabecalho->setValue(0, m_cabecalho->fieldIndex(QLatin1String(nome)), valor);
}

void DetalheBloqueio::mostraCabecalho()
{
    // The rollback clears the flag on every way out, including an exception from campo; left set,
    // it would make setCampo drop the user's later edits.
    QScopedValueRollback<bool> mostrando(m_mostrando, true);
    const ControlesDetalheBloqueio &c = m_controles;
    c.usuario->setText(campo("USUARIO_BLOQUEIO").toString());
    const QVariant data = campo("DATA_BLOQUEIO");
    c.data->setText(data.isNull() ? QString()
                                  : data.toDateTime().toString(ui::shortDateFormat() + QStringLiteral(" hh:mm:ss")));
    c.setorBloqueador->setText(campo("DESCRICAO_SETOR_BLOQUEADOR").toString());
    c.motivoBloqueador->setText(campo("DESCRICAO_MOTIVO_BLOQUEADOR").toString());
    c.numeroDocumento->setText(campo("NUMERO_DOCUMENTO").toString());
    c.observacao->setPlainText(campo("OBSERVACAO").toString());
    c.parecer->setPlainText(campo("PARECER_DESBLOQUEIO").toString());
    // Emitted while the flag is still set, so a directly connected slot that changes these
    // controls does not alter the row.
    emit cabecalhoLido();
}

// --- checks and the write

void DetalheBloqueio::ValidaDesbloqueio(const TextosDesbloqueio &textos) const
{
    // The caller's own prefix comes first, so dialogs can share the check and differ in wording.
    const auto informe = [&](const QString &campo) {
        return textos.informeCampo + QStringLiteral("É necessário informar o campo \"") + campo + QStringLiteral("\".");
    };
    if (valorDe(m_controles.setor.edit) == 0)
        ui::refuse(informe(QStringLiteral("Setor Responsável")), m_controles.setor.edit);
    if (valorDe(m_controles.motivo.edit) == 0)
        ui::refuse(informe(QStringLiteral("Motivo Desbloqueio")), m_controles.motivo.edit);
    const QString parecer = m_controles.parecer->toPlainText().trimmed();
    if (parecer.isEmpty())
        ui::refuse(textos.parecerVazio, m_controles.parecer);
    // Counted after trimming the ends, with inner spaces included: a text of exactly 10 characters
    // is refused, and "liberado ok", with 11, passes.
    if (parecer.size() <= 10)
        ui::refuse(textos.parecerCurto, m_controles.parecer);
}

void DetalheBloqueio::ValidaGrava() const
{
    // Trimmed first, so a number made of blanks counts as missing.
    if (m_controles.numeroDocumento->text().trimmed().isEmpty())
        ui::refuse(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\"."),
                   m_controles.numeroDocumento);
}

bool DetalheBloqueio::Executa(const OperacaoDocumento &dados, bool idsDosCodigos, int *liberadas)
{
    // Works on a copy: the caller's other values are kept, while the id, document number and texts
    // are replaced by those of the open block.
    OperacaoDocumento operacao = dados;
    operacao.idBloqueioLoteEntrada = idBloqueio();
    operacao.numeroDocumento = campo("NUMERO_DOCUMENTO").toString();
    operacao.observacao = campo("OBSERVACAO").toString();
    operacao.parecerDesbloqueio = campo("PARECER_DESBLOQUEIO").toString();
    // The codes as typed: a code not yet left is used as it stands, and one
    // that has no row fails the write.
    const qint64 setor = m_setor->code();
    const qint64 motivo = m_motivo->code();
    return ui::runDialogWrite(*m_dialogo, QStringLiteral("Falha ao gravar dados do Bloqueio!"), QStringLiteral("\r\n"),
                              [&](db::Database &database) {
                                  // When the flag is false, the sector and reason ids stay as the
                                  // caller gave them and the typed codes are not looked up. When
                                  // it is true, the lookups run inside the write, so an unknown
                                  // code throws before the operation is executed.
                                  if (idsDosCodigos) {
                                      operacao.idSetorIndustria = identificadorDoCodigo(
                                          QStringLiteral("ORBEX_PCP.SETOR_INDUSTRIA"),
                                          QStringLiteral("ID_SETOR_INDUSTRIA"), QStringLiteral("CODIGO_SETOR"), setor,
                                          QStringLiteral("Setor Responsável"));
                                      operacao.idMotivoBloqueio = identificadorDoCodigo(
                                          QStringLiteral("ORBEX_PCP.MOTIVO_BLOQUEIO"),
                                          QStringLiteral("ID_MOTIVO_BLOQUEIO"), QStringLiteral("CODIGO_MOTIVO_BLOQUEIO"),
                                          motivo, QStringLiteral("Motivo Desbloqueio"));
                                  }
                                  const int n = ExecutaOperacaoDocumento(database, operacao);
                                  // The count is optional, and the caller's variable keeps its old
                                  // value if a lookup or the operation throws.
                                  if (liberadas)
                                      *liberadas = n;
                              });
}

} // namespace orbex::quality
