/*
 * Lists the origins of one label box in a grid, in a modal window that opens only when there are
 * rows. The constructor binds the grid to the query once; exibirDetalhes then reruns that same
 * query with new parameters for the box asked for.
 */
#include "inquiry/TF_ConsultaEtiquetaDetalhe.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "inquiry/ListaConsulta.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui_TF_ConsultaEtiquetaDetalhe.h"

#include <cmath>

namespace orbex::inquiry {

TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_ConsultaEtiquetaDetalhe>())
{
    setObjectName(QStringLiteral("F_ConsultaEtiquetaDetalhe"));
    setupForm(*m_ui);
    m_query = new db::Query(QStringLiteral("Data_Base"), this);
    m_query->setObjectName(QStringLiteral("Q_LoteEntradaDetalhe"));
    m_query->setText(sqlResource(QStringLiteral(":/inquiry/TF_ConsultaEtiquetaDetalhe.sql"),
                                 QStringLiteral("Q_LoteEntradaDetalhe")));
    m_query->declareField(QStringLiteral("DATA_ABATE"), db::FieldType::Date);
    m_query->declareField(QStringLiteral("LOTE_RECEPCAO"), db::FieldType::Integer);
    m_query->declareField(QStringLiteral("PESO"), db::FieldType::Float);
    montaListaConsulta(*m_ui->cxGridPrincipal, m_query,
                       {{"Data Abate", "DATA_ABATE", 105},
                        {"Lote/Recepção", "LOTE_RECEPCAO", 128},
                        {"Procedência", "PROCEDENCIA", 221},
                        {"Peso", "PESO", 82, "##,###,##0.000"}});
}

TF_ConsultaEtiquetaDetalhe::~TF_ConsultaEtiquetaDetalhe()
{
    // The query is a child of the window and is deleted later, in the base destructor, so the grid
    // lets go of it here while m_ui still exists.
    m_ui->cxGridPrincipal->setQuery(nullptr);
}

void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(double idLoteEntrada, const QDateTime &dataAbate)
{
    {
        // The inner block ends the hourglass before the warning or the modal window waits for the
        // user.
        const ui::WaitCursor hourglass;
        m_query->close();
        // Rounded, not cut: 1234.9999 gives 1235, where a plain cast would give 1234.
        m_query->param(QStringLiteral("ID_LOTE_ENTRADA")).setAsInteger(std::llround(idLoteEntrada));
        // Only the day counts: 14:30 on a given day is bound as 00:00 of that day.
        m_query->param(QStringLiteral("DATA_ABATE")).setAsDateTime(QDateTime(dataAbate.date(), QTime(0, 0)));
        m_query->open();
    }
    if (m_query->isEmpty()) {
        ui::warning(QStringLiteral("Etiqueta informada não possui detalhes!"));
        return;
    }
    exec();
}

} // namespace orbex::inquiry
