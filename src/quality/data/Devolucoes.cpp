/*
 * Loads the list of return blocks into a query and binds a search's filters to it, relying on
 * DocumentosBloqueados for the document number condition and the block date period that both block
 * lists share.
 */
#include "quality/data/Devolucoes.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"
#include "quality/data/DocumentosBloqueados.h"

namespace orbex::quality {

void loadReturnsQuery(db::Query &query)
{
    // The marker is replaced before the text is set, so the query receives a whole statement whose
    // :OPERACAO and :NUMERO_DOCUMENTO can be bound later.
    query.setText(comCondicaoDocumento(sqlResource(QStringLiteral(":/quality/Qr_Bloqueio_Devolucao.sql"))));
    // SQLite gives computed columns no type: the tick takes the grid's 1/0.
    for (const char *inteiro : {"SELECIONADO", "SITUACAO", "QTDE_ETIQUETAS", "QTDE_ETIQUETAS_DESBLOQUEADA"})
        query.declareField(QString::fromLatin1(inteiro), db::FieldType::Integer);
    query.declareField(QStringLiteral("PESO_ETIQUETAS"), db::FieldType::Float, QStringLiteral(",0.000"));
    for (const char *date : {"DATA_BLOQUEIO", "DATA_DESBLOQUEIO"})
        query.declareField(QString::fromLatin1(date), db::FieldType::DateTime);
}

void AplicaFiltrosDevolucoes(db::Query &query, const FiltrosDevolucoes &filtros)
{
    AplicaPeriodoBloqueio(query, filtros.dataBloqueio);
    query.param(QStringLiteral("CODIGO_EMPRESA")).setAsNumber(filtros.empresa);
    query.param(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).setAsNumber(filtros.boletim);
    query.param(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsNumber(filtros.pedido);
    query.param(QStringLiteral("OPERACAO")).setAsNumber(filtros.operacao);
    query.param(QStringLiteral("NUMERO_DOCUMENTO")).setAsString(filtros.numeroDocumento);
    query.param(QStringLiteral("SITUACAO")).setAsInteger(static_cast<int>(filtros.situacao));
}

} // namespace orbex::quality
