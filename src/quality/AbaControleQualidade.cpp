/*
 * Holds what the quality-control tabs share: access to the surrounding window, the company check,
 * and the path from ticked rows to the block dialog. Rows are collected from the tab's list,
 * handed to the dialog, and, once it is accepted, reported in the status line before the window
 * searches again. The frame must have been set before these helpers run, since the company and the
 * new search both come from it.
 */
#include "quality/AbaControleQualidade.h"

#include "lookup/fields/CodeField.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Refuse.h"
#include "ui/TF_Global_Form5.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/NumEdit.h"

#include <QLineEdit>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace orbex::quality {

MolduraControleQualidade &AbaControleQualidade::moldura() const
{
    if (!m_moldura)
        throw std::logic_error("a quality-control tab used outside its window");
    return *m_moldura;
}

// Yields 0 when the company control is not a NumEdit, which callers treat the same as no company
// chosen.
double AbaControleQualidade::empresa() const
{
    const auto *edit = qobject_cast<const ui::NumEdit *>(moldura().campoEmpresa().controls().edit);
    return edit ? edit->Value() : 0;
}

void AbaControleQualidade::abreDialogoBloqueio(const QString &tipoOperacao, int tipoOperacaoDocumento,
                                               const std::vector<qint64> &ids, const QString &numeroDocumento)
{
    const auto dialogo = std::make_unique<TF_BloqueioProducaoDetalhe>(this);
    dialogo->tipoOperacao = tipoOperacao;
    dialogo->V_CodigoEmpresa = empresa();
    dialogo->V_TipoOperacaoDocumento = tipoOperacaoDocumento;
    dialogo->V_Identificadores = ids;
    // The totals are copied before the dialog runs, because both the dialog and the status text
    // need them and the new search closes the list they come from.
    const ui::TotaisSelecao totais = lista().TotaisMarcados();
    dialogo->V_Totais = totais;
    if (!numeroDocumento.isEmpty())
        dialogo->Edt_NumeroDocumento()->setText(numeroDocumento);
    if (dialogo->exec() != QDialog::Accepted)
        return;
    // The search that follows may no longer list them: the window says what was done.
    const bool bloqueio = tipoOperacao == QLatin1String("B");
    // Singular or plural follows the number counted by the selection: 1 gives "Bloqueada ", 3
    // gives "Bloqueadas ".
    const bool uma = totais.quantidade == 1;
    // Read after exec, so the message carries the number as the user left it, not the one passed
    // in.
    const QString documento = dialogo->Edt_NumeroDocumento()->text().trimmed();
    QString feito = (bloqueio ? (uma ? QStringLiteral("Bloqueada ") : QStringLiteral("Bloqueadas "))
                              : (uma ? QStringLiteral("Desbloqueada ") : QStringLiteral("Desbloqueadas ")))
        + resumoEtiquetas(totais);
    if (!documento.isEmpty())
        feito += (bloqueio ? QStringLiteral(" no documento ") : QStringLiteral(" do documento ")) + documento;
    if (auto *janela = qobject_cast<ui::TF_Global_Form5 *>(window()))
        janela->showStatus(feito + QLatin1Char('.'));
    // Comes last, when the message no longer depends on the list. A cancelled dialog returns
    // earlier and leaves list and ticks alone.
    moldura().Localizar();
}

void AbaControleQualidade::exigeEmpresa() const
{
    if (empresa() == 0)
        ui::refuse(QStringLiteral("Atenção! Informe o campo Empresa!"), moldura().campoEmpresa().controls().edit);
}

std::optional<qint64> AbaControleQualidade::bloqueioAtual() const
{
    const ui::ListaSelecao &selecao = lista();
    const db::Query *q = selecao.query();
    // The open test stands first so that the query is only asked for its row when the list is
    // open. A negative row means there is no current one.
    if (!selecao.aberta() || q->currentRow() < 0)
        return std::nullopt;
    // The field is read as a floating-point number; rounding instead of truncating keeps an
    // identifier such as 41.9999999 at 42.
    return std::llround(q->asFloat(q->currentRow(), q->fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"))));
}

QString AbaControleQualidade::avisoSemSelecao()
{
    return QStringLiteral("ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!");
}

QString AbaControleQualidade::avisoStatus()
{
    return QStringLiteral("ATENÇÃO! É necessário selecionar somente Produto(s) com Status (Produzida | Devolvida | "
                          "Recepcionada) para realizar esta operação.");
}

void AbaControleQualidade::DesbloquearDocumentos()
{
    ui::ListaSelecao &selecao = lista();
    if (!selecao.aberta())
        return;
    const int marcados = selecao.ContarSelecionados();
    if (marcados == 0)
        ui::refuse(avisoSemSelecao());
    // The blocks ticked among the rows the grid shows.
    const ui::DataGrid &grid = selecao.grid();
    const db::Query &q = *selecao.query();
    const int id = q.fieldIndex(QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"));
    std::vector<qint64> bloqueios;
    // Only rows on display are taken, so a ticked row that the grid is not showing is left out of
    // the release.
    for (int row : grid.displayRows())
        if (grid.isTicked(row))
            bloqueios.push_back(std::llround(q.asFloat(row, id)));
    // Can be empty even though marcados is not 0, because that count is taken by the selection and
    // this list from the displayed rows.
    if (bloqueios.empty())
        ui::refuse(avisoStatus());
    if (!ui::confirmation(QStringLiteral("Confirma o Desbloqueio do(s) Documento(s) selecionado(s)?")))
        return;
    QString numeroDocumento;
    if (marcados == 1 && q.currentRow() >= 0)
        numeroDocumento = q.value(q.currentRow(), q.fieldIndex(QStringLiteral("NUMERO_DOCUMENTO"))).toString();
    // "D" with 1 tells the dialog that the identifiers are blocks to release, not labels.
    abreDialogoBloqueio(QStringLiteral("D"), 1, bloqueios, numeroDocumento);
}

} // namespace orbex::quality
