#pragma once

#include "ui/TF_Single_Form5.h"

#include <QString>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace Ui { class TF_BloqueioProducaoDetalheDocumento; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class CodeField; }
namespace orbex::ui { class NumEdit; }

namespace orbex::quality {

struct OperacaoDocumento;

// "Detalhes Bloqueio" of a document: one open block with all its labels, and
// the release of the whole block with the release sector, reason and opinion
// ("Parecer"), which frees every label still held by the block
// (ExecutaOperacaoDocumento, in a transaction of its own on the shared
// connection). "&Grava" stores the opinion, document number and observation
// on the still-open block without releasing it.
//
// Accepted after a release or a save; Rejected otherwise ("&Sair", Esc, or a
// failure, which is rolled back and reported as "Falha ao gravar dados do
// Bloqueio!" with the error's text on the next line).
//
// We have no data-aware controls: the header row fills the controls when it
// is read, and each edit goes back to the row (client side only) at once; a
// release or a save sends the row.
class TF_BloqueioProducaoDetalheDocumento : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheDocumento(QWidget *parent = nullptr);
    ~TF_BloqueioProducaoDetalheDocumento() override;

    // "D" release (the label list opens when shown); "B" hides the release
    // button and leaves the label list closed.
    QString V_TipoOperacao = QStringLiteral("D");

    // Reads the open block for editing.
    void Abrir(qint64 idBloqueioLoteEntrada);
    // The blocked-documents tab's opening: the block read, its document
    // number and observation read-only, V_TipoOperacao "D", maximised,
    // "&Grava" off.
    void AbrirDesbloqueio(qint64 idBloqueioLoteEntrada);

    db::Query &Qr_HistBloqueioLoteEntrada() const { return *m_cabecalho; }
    db::Query &Qr_Lote_Entrada() const { return *m_etiquetas; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void B_DesbloqueioClick();
    void B_GravaClick();
    void executa(const OperacaoDocumento &operacao, bool idsDosCodigos);

    // The header row and the controls.
    QVariant campo(const char *nome) const;
    void setCampo(const char *nome, const QVariant &valor);
    void mostraCabecalho();

    std::unique_ptr<Ui::TF_BloqueioProducaoDetalheDocumento> m_ui;
    db::Query *m_cabecalho = nullptr;   // children of the window, after the grid
    db::Query *m_etiquetas = nullptr;
    lookup::CodeField *m_setor = nullptr, *m_motivo = nullptr;
    bool m_mostrando = false;           // filling the controls: their changes are not edits
    bool m_maximizada = false;          // shown maximised (the blocked-documents tab's opening)
};

} // namespace orbex::quality
