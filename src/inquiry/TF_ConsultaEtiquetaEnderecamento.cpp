/*
 * Shows the addressing movements of one box in a grid. abre only reruns the query; the caller
 * looks at the rows through Q_Enderecamento and decides whether to show the window.
 */
#include "inquiry/TF_ConsultaEtiquetaEnderecamento.h"

#include "data/SqlResource.h"
#include "db/Query.h"
#include "inquiry/ListaConsulta.h"
#include "ui/WaitCursor.h"
#include "ui_TF_ConsultaEtiquetaEnderecamento.h"

#include <cmath>

namespace orbex::inquiry {

TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_ConsultaEtiquetaEnderecamento>())
{
    setObjectName(QStringLiteral("F_ConsultaEtiquetaEnderecamento"));
    setupForm(*m_ui);
    m_query = new db::Query(QStringLiteral("Data_Base"), this);
    m_query->setObjectName(QStringLiteral("Q_Enderecamento"));
    // The statement is stored in the inquiry window's SQL resource, not in one named after this
    // window.
    m_query->setText(sqlResource(QStringLiteral(":/inquiry/TF_ConsultaEtiqueta.sql"), QStringLiteral("Q_Enderecamento")));
    m_query->declareField(QStringLiteral("DATA_ENTRADA"), db::FieldType::DateTime);
    m_query->declareField(QStringLiteral("DATA_SAIDA"), db::FieldType::DateTime);
    montaListaConsulta(*m_ui->cxGrid1, m_query,
                       {{"Data Entrada", "DATA_ENTRADA", 134},
                        {"Data Saída", "DATA_SAIDA", 141},
                        {"Câmara", "DESCRICAO_CAMARA", 178},
                        {"Endereço", "DESCRICAO_ENDERECO", 193},
                        {"Usuário", "USUARIO", 126}});
}

TF_ConsultaEtiquetaEnderecamento::~TF_ConsultaEtiquetaEnderecamento()
{
    // Detached while m_ui is still valid, since the query, a child of the window, is deleted only
    // after this body.
    m_ui->cxGrid1->setQuery(nullptr);
}

void TF_ConsultaEtiquetaEnderecamento::abre(double idLoteEntrada)
{
    const ui::WaitCursor hourglass;
    // Closed first, so that the next opening reads with the new id and not the previous box's.
    m_query->close();
    m_query->param(QStringLiteral("ID_LOTE_ENTRADA")).setAsInteger(std::llround(idLoteEntrada));
    m_query->open();
}

} // namespace orbex::inquiry
