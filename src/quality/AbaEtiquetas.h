#pragma once

#include "quality/AbaControleQualidade.h"
#include "quality/data/LabelSearch.h"

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
namespace Ui { class AbaEtiquetas; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class CodeField; class LookupFields; }
namespace orbex::ui { class FiltroPeriodo; class ListaSelecao; struct TotaisSelecao; }

namespace orbex::quality {

// The labels tab "Etiquetas" (TbS_Etiquetas): label boxes searched by many
// filters, ticked, and blocked or released from the toolbar; the block
// details of a blocked label.
//
// Its queries are children of the tab created after the grid, so the grid
// never outlives the query it shows.
class AbaEtiquetas : public AbaControleQualidade {
    Q_OBJECT
public:
    explicit AbaEtiquetas(QWidget *parent = nullptr);
    ~AbaEtiquetas() override;

    void AoMostrar() override;
    void AoAtivar() override;
    void Localizar() override;
    void Fechar() override;
    void LimparFiltros() override;
    ui::ListaSelecao &lista() const override { return *m_lista; }
    void Bloquear() override;
    void Desbloquear() override;
    // The label inquiry, in consultation mode, on the current row's label.
    void ConsultaEtiqueta() override;

    // Closes the label list and searches again when company and warehouse
    // are both given.
    void AtualizarEtiquetas();
    // Checks the ticked labels for the operation ("B" or "D"); a selection
    // that does not fit ends, after its warning, with the silent abort.
    void ValidarSelecaoEtiquetas(const QString &operacao);
    // The ticked labels the operation takes (every row of the list, not only
    // those shown); nullopt when a label's status does not allow the block or
    // nothing was ticked.
    std::optional<std::vector<qint64>> PrepararListaSelecionados(const QString &operacao);

    // What the filter controls hold now, as the search reads them (before
    // its checks), and the situation chosen (0 free, 1 blocked, 2 all).
    LabelFilters filtros() const;
    int indiceSituacao() const;

private:
    // --- filters
    void registraFiltros();
    void ckbEtiquetaClick();
    void ckbxListarSomenteProdSemLinhaClick();
    void lblMostrarMenosMaisClick();
    void lblMostrarRastreioOrigemClick();
    void periodoAlterado(bool ativo);
    bool etiquetasAtivas() const;

    // --- code fields
    void registraCampos();
    // Binds the codes the tab's statements take (:EMPRESA, :EMPRESA_CORRENTE,
    // :CAMARA, :ORDEM_RECEBIMENTO; 0 for "any") to those the query has.
    void bindCodes(db::Query &query) const;

    // --- search
    void LocalizarEtiquetas();
    // The label field's lookup; true when it took a pallet code and ran the
    // pallet's own search.
    bool edtEtiquetaExit();
    void verificarOrigens();
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterScroll();
    void Q_LoteEntradaAfterClose();
    void Spb_DetalhesBloqueioClick();
    ui::TotaisSelecao marcaNoServidor(bool marcar);

    std::unique_ptr<Ui::AbaEtiquetas> m_ui;
    lookup::LookupFields *m_lookups = nullptr;
    lookup::CodeField *m_almoxarifado = nullptr;
    db::Query *m_linha = nullptr;
    db::Query *m_loteEntrada = nullptr;
    ui::ListaSelecao *m_lista = nullptr;
    ui::FiltroPeriodo *m_dataProducao = nullptr, *m_dataAbate = nullptr, *m_dataEmbalagem = nullptr,
                      *m_dataBloqueio = nullptr;
    // The company of the current production line of Q_Linha: restricts the
    // lists of several code fields (0: any company).
    int m_empresaCorrente = 0;
    // True while the label field's exit check runs a search of its own.
    bool m_executandoOnExit = false;
};

} // namespace orbex::quality
