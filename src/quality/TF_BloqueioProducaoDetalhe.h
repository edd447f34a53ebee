#pragma once

#include "ui/TF_Single_Form5.h"
#include "ui/grid/SelecaoGrid.h"

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace Ui { class TF_BloqueioProducaoDetalhe; }
namespace orbex::lookup { class CodeField; class LookupFields; }
namespace orbex::ui { class NumEdit; }

namespace orbex::quality {

// "Bloquear Produção" / "Desbloquear Produção": asks for the sector, the
// reason and the document number (block) or the opinion (release) and runs
// the block or release of the labels or blocks it was handed
// (BloqueioLoteEntrada.h) in a transaction of its own on the shared
// connection (ui::runDialogWrite).
//
// The opener sets the fields below (and, releasing one document, the text of
// Edt_NumeroDocumento), then exec(): Accepted means committed; a failure is
// rolled back, then reported, and the dialog stays open with what was typed
// (to try again, or leave with "&Sair" or Esc: Rejected). V_Totais, when
// given, is told in the status area before the user confirms.
// "3 etiquetas (37,500 kg)": labels and their weight as the windows tell them.
QString resumoEtiquetas(const ui::TotaisSelecao &totais);

class TF_BloqueioProducaoDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalhe(QWidget *parent = nullptr);
    ~TF_BloqueioProducaoDetalhe() override;

    QString tipoOperacao = QStringLiteral("B");   // "B" block, anything else release
    double V_CodigoEmpresa = 0;
    int V_TipoOperacaoDocumento = 0;              // 0: V_Identificadores are labels; 1: blocks
    std::vector<qint64> V_Identificadores;        // the ticked labels or blocks of the opener's list
    std::optional<ui::TotaisSelecao> V_Totais;    // their labels and weight
    bool validou = false;                         // the last check of a lookup field

    ui::NumEdit *edtSetorResponsavel() const;
    ui::NumEdit *edtMotivoBloqueio() const;
    QLineEdit *Edt_NumeroDocumento() const;
    QPlainTextEdit *Memo_Observacao() const;
    QToolButton *B_Bloquear() const;


protected:
    void showEvent(QShowEvent *event) override;

private:
    bool bloqueio() const;
    void FormShow();
    void B_BloquearClick();
    // The dialog's checks; a failure warns, focuses the field and aborts silently.
    void ValidaDados();
    void Executa();

    std::unique_ptr<Ui::TF_BloqueioProducaoDetalhe> m_ui;
    lookup::LookupFields *m_lookups = nullptr;   // made at the first showing, for the operation then set
    lookup::CodeField *m_setor = nullptr, *m_motivo = nullptr;
};

} // namespace orbex::quality
