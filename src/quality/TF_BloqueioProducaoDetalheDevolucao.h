#pragma once

#include "ui/TF_Single_Form5.h"

#include <QString>
#include <memory>

namespace Ui { class TF_BloqueioProducaoDetalheDevolucao; }
namespace orbex::db { class Query; }
namespace orbex::ui { class ListaSelecao; }

namespace orbex::quality {

class DetalheBloqueio;

// "Detalhes Bloqueio" of a customer return, the return analysis: the return
// block with its situation and result, the occurrence's order and return
// invoice, and the boxes it still holds. The user ticks the boxes that may go
// back to stock and releases them with the release sector, reason and
// opinion ("Parecer"); the others stay blocked, for a later analysis. Only
// the ticked boxes the grid shows are released, and a box someone else
// released meanwhile is skipped (ExecutaOperacaoDocumento with the boxes,
// under the IN-list key of the returns, emptied whatever happens). "&Grava"
// stores the texts of a block still pending.
//
// Accepted after a release or a save; Rejected otherwise ("&Sair", Esc, or a
// failure, which is rolled back and reported as "Falha ao gravar dados do
// Bloqueio!" with the error's text on the next line). The header, the release
// fields, their checks and the write are the block detail dialogs' shared
// DetalheBloqueio.
class TF_BloqueioProducaoDetalheDevolucao : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducaoDetalheDevolucao(QWidget *parent = nullptr);
    ~TF_BloqueioProducaoDetalheDevolucao() override;

    // "D" release (the list of boxes opens when shown); "B" hides the
    // release button and leaves the list closed.
    QString V_TipoOperacao = QStringLiteral("D");

    // Reads the return block for editing.
    void Abrir(qint64 idBloqueioLoteEntrada);
    // The returns tab's opening: the block read, its document number and
    // observation read-only, V_TipoOperacao "D", maximised, "&Grava" off.
    void AbrirDesbloqueio(qint64 idBloqueioLoteEntrada);

    db::Query &Qr_HistBloqueioLoteEntrada() const;
    db::Query &Qr_Lote_Entrada() const { return *m_etiquetas; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void mostraDevolucao();
    void B_DesbloqueioClick();
    void B_GravaClick();

    std::unique_ptr<Ui::TF_BloqueioProducaoDetalheDevolucao> m_ui;
    DetalheBloqueio *m_detalhe = nullptr;
    db::Query *m_etiquetas = nullptr;   // a child of the window, after the grid
    ui::ListaSelecao *m_lista = nullptr;
};

} // namespace orbex::quality
