#pragma once

#include "quality/AbaControleQualidade.h"

#include "ui/grid/DataGrid.h"

#include <memory>
#include <vector>

namespace Ui { class AbaDocumentosBloqueados; }
namespace orbex::db { class Query; }
namespace orbex::lookup { class CodeField; }
namespace orbex::ui { class FiltroDocumento; class FiltroPeriodo; class ListaSelecao; }

namespace orbex::quality {

struct FiltrosDocumentos;

// The blocked-documents tab "Documentos Bloqueados" (TbS_DocumentosBloqueados):
// the company's open blocks found by block date, sector, reason and document
// number, with the number and weight of their labels; ticked for the
// toolbar's release of whole blocks, exported, and opened one at a time in
// the document block detail dialog, which releases a block with an opinion.
//
// Its query is a child of the tab created after the grid, so the grid never
// outlives the query it shows.
class AbaDocumentosBloqueados : public AbaControleQualidade {
    Q_OBJECT
public:
    explicit AbaDocumentosBloqueados(QWidget *parent = nullptr);
    ~AbaDocumentosBloqueados() override;

    void AoMostrar() override;
    void AoAtivar() override;
    void Localizar() override;
    void Fechar() override;
    void LimparFiltros() override;
    ui::ListaSelecao &lista() const override { return *m_lista; }
    void Desbloquear() override { DesbloquearDocumentos(); }

    // The list's columns (Grid_DocumentosBloqueados).
    static std::vector<ui::GridColumn> colunas();

    // What the filter controls hold now, as the search binds them (after its checks).
    FiltrosDocumentos filtros() const;

private:
    void Qr_Bloqueio_Lote_EntradaAfterOpen();
    void Qr_Bloqueio_Lote_EntradaAfterClose();

    std::unique_ptr<Ui::AbaDocumentosBloqueados> m_ui;
    db::Query *m_bloqueios = nullptr;   // Qr_Bloqueio_Lote_Entrada
    ui::ListaSelecao *m_lista = nullptr;
    ui::FiltroPeriodo *m_dataBloqueio = nullptr;
    ui::FiltroDocumento *m_documento = nullptr;
    lookup::CodeField *m_setor = nullptr, *m_motivo = nullptr;
};

} // namespace orbex::quality
