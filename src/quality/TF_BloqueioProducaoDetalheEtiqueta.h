#pragma once

#include "ui/TF_Single_Form5.h"

#include <QString>
#include <memory>

namespace Ui { class TF_BloqueioProducaoDetalheEtiqueta; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class CodeField; }
namespace orbex::ui { class NumEdit; }

namespace orbex::quality {

// "Detalhes Bloqueio": the block record of one label box - user, date,
// sector, reason, document number and observation of its block history row.
//
// The labels tab opens it as a viewer (AbrirSomenteLeitura): everything
// greyed out, "Grava" disabled, Sair or Esc the only way out (Rejected).
// An opener that loads the row with Abrir gets the edit mode: the sector and
// reason codes are checked on leaving their fields (and searched with their
// buttons or F3), and "Grava" writes the four values to the block and to all
// of its history rows (GravaDadosBloqueio, in a transaction of its own on the
// shared connection), then closes with Accepted; a failure is rolled back,
// shows "Falha ao gravar dados do Bloqueio!" and closes with Rejected.
//
// We have no data-aware controls: the controls are filled from the query's
// row when it opens, and each edit is written back to the row (client side
// only) at once; "Grava" sends the row.
class TF_BloqueioProducaoDetalheEtiqueta : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheEtiqueta(QWidget *parent = nullptr);
    ~TF_BloqueioProducaoDetalheEtiqueta() override;

    // The kind of reason the reason field accepts: "B" block, "D" release.
    // Set by the opener.
    QString V_TipoOperacao = QStringLiteral("B");

    // The labels tab's opening: reads the history row, V_TipoOperacao "B",
    // every field read-only with the button-face background, "Grava" off.
    void AbrirSomenteLeitura(double idHistBloqueioLoteEntrada);
    // Reads the history row for editing. With no such row the fields stay
    // empty and disabled, as in the viewer.
    void Abrir(double idHistBloqueioLoteEntrada);

    db::Query &Qr_HistBloqueioLoteEntrada() const { return *m_query; }

private:
    void carrega(double idHistBloqueioLoteEntrada);
    void setEditavel(bool editavel);
    bool emEdicao() const;

    // The row and the controls.
    int coluna(const char *campo) const;
    QVariant campo(const char *nome) const;
    void setCampo(const char *nome, const QVariant &valor);
    void mostraLinha();
    void mostraDescricoes();
    void gravaCodigo(const char *nome, ui::NumEdit *edit);

    // A code field's check: its code, description and identifier to the row.
    void gravaResultado(const lookup::CodeField &campo, const char *codigo, const char *descricao, const char *id);

    // Handlers.
    void B_GravaClick();
    void DBMemo1Change();

    std::unique_ptr<Ui::TF_BloqueioProducaoDetalheEtiqueta> m_ui;
    db::Query *m_query = nullptr;   // a child of the window
    lookup::CodeField *m_setor = nullptr, *m_motivo = nullptr;
    bool m_somenteLeitura = false;
    bool m_mostrando = false;        // filling the controls: their changes are not edits
};

} // namespace orbex::quality
