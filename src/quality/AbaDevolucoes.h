#pragma once

#include "quality/AbaControleQualidade.h"

#include "ui/grid/DataGrid.h"

#include <memory>
#include <vector>

namespace Ui { class AbaDevolucoes; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class CodeField; }
namespace orbex::ui { class FiltroDocumento; class FiltroPeriodo; class ListaSelecao; }

namespace orbex::quality {

struct FiltrosDevolucoes;

// The returns tab "Devoluções" (TbS_Devolucoes), shown only when the company
// blocks customer returns apart: the company's blocks of returned boxes,
// pending analysis or analysed, found by situation, block date, order, return
// occurrence report (B.O.) and document number, with the customer, the return
// invoice, the boxes held and released and the analysis' result; ticked for
// the toolbar's release of whole blocks, exported, and opened one at a time
// in the return analysis dialog, which releases the boxes the user ticks.
//
// Its query is a child of the tab created after the grid, so the grid never
// outlives the query it shows.
class AbaDevolucoes : public AbaControleQualidade {
    Q_OBJECT
public:
    explicit AbaDevolucoes(QWidget *parent = nullptr);
    ~AbaDevolucoes() override;

    void AoMostrar() override;
    void AoAtivar() override;
    void Localizar() override;
    void Fechar() override;
    void LimparFiltros() override;
    ui::ListaSelecao &lista() const override { return *m_lista; }
    void Desbloquear() override { DesbloquearDocumentos(); }

    // The list's columns (Grid_Devolucao).
    static std::vector<ui::GridColumn> colunas();

    // What the filter controls hold now, as the search binds them (after its checks).
    FiltrosDevolucoes filtros() const;

private:
    void Qr_Bloqueio_DevolucaoAfterOpen();
    void Qr_Bloqueio_DevolucaoAfterClose();
    // The details button and the toolbar's release follow the current row.
    void linhaAtualMudou();
    void RdG_SituacaoDevolucaoClick();

    std::unique_ptr<Ui::AbaDevolucoes> m_ui;
    db::Query *m_devolucoes = nullptr;   // Qr_Bloqueio_Devolucao
    ui::ListaSelecao *m_lista = nullptr;
    ui::FiltroPeriodo *m_periodo = nullptr;
    ui::FiltroDocumento *m_documento = nullptr;
    lookup::CodeField *m_pedido = nullptr, *m_boletim = nullptr;
};

} // namespace orbex::quality
