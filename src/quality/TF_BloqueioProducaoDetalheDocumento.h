#pragma once

#include "ui/TF_Single_Form5.h"

#include <QString>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace Ui { class TF_BloqueioProducaoDetalheDocumento; }
namespace orbex::db { class Query; }

namespace orbex::quality {

class DetalheBloqueio;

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
// The header, the release fields, their checks and the write are the block
// detail dialogs' shared DetalheBloqueio; this dialog adds its texts and the
// list of the block's labels.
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

    db::Query &Qr_HistBloqueioLoteEntrada() const;
    db::Query &Qr_Lote_Entrada() const { return *m_etiquetas; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void B_DesbloqueioClick();
    void B_GravaClick();

    std::unique_ptr<Ui::TF_BloqueioProducaoDetalheDocumento> m_ui;
    DetalheBloqueio *m_detalhe = nullptr;
    db::Query *m_etiquetas = nullptr;   // a child of the window, after the grid
};

} // namespace orbex::quality
