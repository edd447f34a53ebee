/*
 * Turns the tab's filter controls into a query over blocked documents and shows the result in a
 * grid whose rows can be ticked. Localizar closes the query, checks the filters, binds what
 * filtros() reads and opens the query again. Its open and close signals then drive the details
 * button and, through botoesAlterados, the toolbar. A change to the date or document filter closes
 * the query, so those buttons go off by the same path.
 */
#include "quality/AbaDocumentosBloqueados.h"

#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "lookup/fields/CodeField.h"
#include "quality/SetorMotivo.h"
#include "quality/TF_BloqueioProducaoDetalheDocumento.h"
#include "quality/data/DocumentosBloqueados.h"
#include "ui/Guard.h"
#include "ui/Refuse.h"
#include "ui/WaitCursor.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/FiltroDocumento.h"
#include "ui/widgets/FiltroPeriodo.h"
#include "ui/widgets/NumEdit.h"
#include "ui_AbaDocumentosBloqueados.h"

#include <QComboBox>
#include <cmath>

namespace orbex::quality {

namespace {

const QString Todos = QStringLiteral("<Todos>");

} // namespace

// Static, so the layout can be had without building the tab. The second argument of col is the
// field name in the query's result, so renaming a column in the statement means renaming it here
// too.
std::vector<ui::GridColumn> AbaDocumentosBloqueados::colunas()
{
    using ui::GridColumn;
    using ui::Summary;
    const auto col = [](const char *caption, const char *field) {
        return GridColumn::of(QString::fromUtf8(caption), QString::fromLatin1(field));
    };
    // The block id is neither shown nor offered in the column chooser. The constructor names the
    // same field as the key of the selection totals, where it makes each block count once.
    return {
        GridColumn::tickColumn(QStringLiteral("SELECIONADO")),
        col("ID_BLOQUEIO_LOTE_ENTRADA", "ID_BLOQUEIO_LOTE_ENTRADA").hidden().notInChooser(),
        col("Setor", "CODIGO_SETOR").withWidth(50),
        col("Descrição Setor", "DESCRICAO_SETOR").withWidth(120),
        col("Motivo", "CODIGO_MOTIVO_BLOQUEIO").withWidth(60),
        col("Descrição Motivo", "DESCRICAO_MOTIVO").withWidth(140),
        col("Documento", "NUMERO_DOCUMENTO").withWidth(110),
        col("Quantidade Etiquetas", "QTDE_ETIQUETAS").withWidth(125).summary(Summary::Sum, QStringLiteral(",0")),
        col("Peso Etiquetas", "PESO_ETIQUETAS")
            .withWidth(100)
            .format(QStringLiteral(",0.000"))
            .summary(Summary::Sum, QStringLiteral(",0.000")),
        col("Data", "DATA_BLOQUEIO").withWidth(140),
        col("Usuário", "USUARIO_BLOQUEIO"),
        col("Observação", "OBSERVACAO").withWidth(170).memo(QSize(300, 190)),
    };
}

AbaDocumentosBloqueados::AbaDocumentosBloqueados(QWidget *parent)
    : AbaControleQualidade(parent), m_ui(std::make_unique<Ui::AbaDocumentosBloqueados>())
{
    // Has to run first: it creates the widgets that everything below reaches through u.
    m_ui->setupUi(this);
    Ui::AbaDocumentosBloqueados &u = *m_ui;
    ui::DataGrid &grid = *u.Grid_DocumentosBloqueados;
    grid.setColumns(colunas());
    grid.setColumnsFitWidth(true);

    // The query, after the grid.
    m_bloqueios = new db::Query(QStringLiteral("Data_Base"), this);
    m_bloqueios->setObjectName(QStringLiteral("Qr_Bloqueio_Lote_Entrada"));
    loadBlockedDocumentsQuery(*m_bloqueios);
    // Both handlers are connected before anything can open the query, so the first search already
    // sets the buttons.
    connect(m_bloqueios, &db::Query::afterOpen, this,
            ui::guarded(this, &AbaDocumentosBloqueados::Qr_Bloqueio_Lote_EntradaAfterOpen));
    connect(m_bloqueios, &db::Query::afterClose, this,
            ui::guarded(this, &AbaDocumentosBloqueados::Qr_Bloqueio_Lote_EntradaAfterClose));
    grid.setQuery(m_bloqueios);

    // A block fills one row: each counts once.
    m_lista = new ui::ListaSelecao(&grid, {u.Lbl_QtdeDocumentoSelecionado, u.Lbl_PesoDocumentoSelecionado},
                                   {QStringLiteral("ID_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("QTDE_ETIQUETAS"),
                                    QStringLiteral("PESO_ETIQUETAS")},
                                   ui::ContagemSelecao::UmaVezPorChave);
    m_lista->setInversao(ui::ListaSelecao::Inversao::LinhasVisiveis);
    m_lista->ligaBotoes({u.SpeedButton3, u.SpeedButton2, u.SpeedButton1, u.SpeedButton4});
    connect(u.Spb_DetalhesDocumentosBloqueio, &QAbstractButton::clicked, this,
            ui::guarded(this, &AbaDocumentosBloqueados::AbreDetalhe<TF_BloqueioProducaoDetalheDocumento>));

    // The filters: each switch closes the list; leaving a document typed searches.
    m_dataBloqueio = new ui::FiltroPeriodo(u.CkB_DataBloqueio, u.Edt_DataBloqueioInicio, u.Edt_DataBloqueioFinal,
                                           QStringLiteral("Data Bloqueio"), ui::FiltroPeriodo::Inicio::Hoje,
                                           [] { return DataHoraServidor(); }, u.Label4);
    // The search asked for here goes through the frame's Localizar, the same entry that AoAtivar
    // uses, and not straight to this tab's own method.
    m_documento = new ui::FiltroDocumento(u.CkB_Documentos, u.ComboOperador, u.Edt_Documento, u.Label13,
                                          [this] { moldura().Localizar(); });
    // Closing is enough to update the buttons, since afterClose turns off the details button and
    // the toolbar actions.
    connect(m_dataBloqueio, &ui::FiltroPeriodo::alterado, this, [this] { m_bloqueios->close(); });
    connect(m_documento, &ui::FiltroDocumento::alterado, this, [this] { m_bloqueios->close(); });

    // The sector and block reason: warnings of their own, the user stays on a refused code.
    m_setor = new lookup::CodeField(this, {u.edtSetorResponsavel, u.btnSetorResponsavel, u.Lbl_SetorResponsavel},
                                    campoSetor(QStringLiteral("SetorResponsavel"), AvisosCodigo::Proprios, Todos));
    m_motivo = new lookup::CodeField(this, {u.edtMotivoBloqueio, u.btnMotivoBloqueio, u.Lbl_MotivoBloqueio},
                                     campoMotivo(QStringLiteral("MotivoBloqueio"), [] { return QStringLiteral("B"); },
                                                 AvisosCodigo::Proprios, Todos));
}

AbaDocumentosBloqueados::~AbaDocumentosBloqueados()
{
    // The grid goes after the tab's own destructor body: let it drop the
    // query first.
    m_ui->Grid_DocumentosBloqueados->setQuery(nullptr);
}

// ---------------------------------------------------------------- the tab

void AbaDocumentosBloqueados::AoMostrar()
{
    m_dataBloqueio->colore();
    m_documento->colore();
    m_ui->Spb_DetalhesDocumentosBloqueio->setEnabled(m_lista->aberta());
}

void AbaDocumentosBloqueados::AoAtivar()
{
    // With company 0 no search starts, so merely activating the tab never reaches exigeEmpresa in
    // Localizar.
    if (empresa() != 0)
        moldura().Localizar();
}

void AbaDocumentosBloqueados::Fechar() { m_bloqueios->close(); }

void AbaDocumentosBloqueados::LimparFiltros()
{
    // The close at the end does not rely on the two filters reporting a change: if only the sector
    // or the reason was filled in, no handler connected here would close the list.
    m_dataBloqueio->desliga();
    m_documento->desliga();
    m_setor->clear();
    m_motivo->clear();
    m_bloqueios->close();
}

FiltrosDocumentos AbaDocumentosBloqueados::filtros() const
{
    const Ui::AbaDocumentosBloqueados &u = *m_ui;
    FiltrosDocumentos f;
    f.empresa = empresa();
    // With the period switched off, dataBloqueio keeps its default and the dates still standing in
    // the edits are not read.
    if (m_dataBloqueio->ativo())
        f.dataBloqueio = DateRange{m_dataBloqueio->ini(), m_dataBloqueio->fim()};
    f.setor = u.edtSetorResponsavel->Value();
    f.motivo = u.edtMotivoBloqueio->Value();
    f.operacao = m_documento->operacao();
    f.numeroDocumento = m_documento->documento();
    // Not a control of this tab: the setting comes from the frame and travels with the filters to
    // the query.
    f.ativaBloqueioDevolucao = moldura().ativaBloqueioDevolucao();
    return f;
}

void AbaDocumentosBloqueados::Localizar()
{
    // The old rows go before any check runs. If a check then stops the search, the list is left
    // closed and does not show rows that belong to earlier filters.
    m_bloqueios->close();
    exigeEmpresa();
    m_dataBloqueio->Valida();
    m_documento->Valida();
    // filtros() is read only now, after both Valida calls, so what is bound is the state that was
    // checked.
    AplicaFiltrosDocumentos(*m_bloqueios, filtros());
    // Lives to the end of the method and so covers the open below, but none of the checks above
    // it.
    const ui::WaitCursor ampulheta;
    m_bloqueios->open();
}

// --------------------------------------------------- buttons and the list

void AbaDocumentosBloqueados::Qr_Bloqueio_Lote_EntradaAfterOpen()
{
    const bool vazia = m_bloqueios->isEmpty();
    m_ui->Spb_DetalhesDocumentosBloqueio->setEnabled(!vazia);
    EstadoBotoes estado;
    // The rows here are blocks already in place and stand for documents, not single labels, so
    // neither blocking nor the label inquiry applies, whatever the result holds.
    estado.bloquear = false;
    estado.consultaEtiqueta = false;
    estado.desbloquear = !vazia;   // the current row has a block date
    emit botoesAlterados(estado);
}

void AbaDocumentosBloqueados::Qr_Bloqueio_Lote_EntradaAfterClose()
{
    m_ui->Spb_DetalhesDocumentosBloqueio->setEnabled(false);
    // All flags go off, because without an open list there is no current row to act on.
    emit botoesAlterados({false, false, false});
}

} // namespace orbex::quality
