/*
 * Builds the list of open blocks and binds its filters, and holds the two pieces the returns list
 * reuses: the document number condition and the block date period. A load puts the shared
 * condition into the statement and declares the field types. Each search then sets the period and
 * binds the remaining parameters on that loaded query.
 */
#include "quality/data/DocumentosBloqueados.h"

#include "data/SqlResource.h"
#include "data/U_ORBEX.h"
#include "db/Query.h"

namespace orbex::quality {

QString comCondicaoDocumento(QString statement)
{
    // Each occurrence of the marker is replaced; a statement without it comes back unchanged.
    return statement.replace(QLatin1String("{CONDICAO_DOCUMENTO}"),
                             sqlResource(QStringLiteral(":/quality/CondicaoDocumento.sql")));
}

void loadBlockedDocumentsQuery(db::Query &query)
{
    query.setText(comCondicaoDocumento(sqlResource(QStringLiteral(":/quality/Qr_Bloqueio_Lote_Entrada.sql"))));
    // SQLite gives computed columns no type: the tick takes the grid's 1/0.
    query.declareField(QStringLiteral("SELECIONADO"), db::FieldType::Integer);
    query.declareField(QStringLiteral("QTDE_ETIQUETAS"), db::FieldType::Integer);
    query.declareField(QStringLiteral("PESO_ETIQUETAS"), db::FieldType::Float, QStringLiteral(",0.000"));
    for (const char *date : {"DATA_BLOQUEIO", "DATA_DESBLOQUEIO"})
        query.declareField(QString::fromLatin1(date), db::FieldType::DateTime);
}

void AplicaPeriodoBloqueio(db::Query &query, const std::optional<DateRange> &dataBloqueio)
{
    const QString bloco = QStringLiteral("P_DATA_BLOQUEIO");
    // Off first, so that a search without a period does not keep the block a previous search on
    // the same query switched on.
    AtivaFiltros(query, {bloco}, false);
    if (dataBloqueio) {
        AtivaFiltros(query, {bloco}, true);
        query.param(QStringLiteral("DATA_BLOQUEIO_INI")).setAsDate(dataBloqueio->ini);
        query.param(QStringLiteral("DATA_BLOQUEIO_FIM")).setAsDate(dataBloqueio->fim);
    }
}

void AplicaFiltrosDocumentos(db::Query &query, const FiltrosDocumentos &filtros)
{
    AplicaPeriodoBloqueio(query, filtros.dataBloqueio);
    // No block is switched for these: a code of 0 is bound like another value, and the statement
    // itself must read it as "all".
    query.param(QStringLiteral("CODIGO_EMPRESA")).setAsNumber(filtros.empresa);
    query.param(QStringLiteral("CODIGO_SETOR")).setAsNumber(filtros.setor);
    query.param(QStringLiteral("CODIGO_MOTIVO_BLOQUEIO")).setAsNumber(filtros.motivo);
    query.param(QStringLiteral("OPERACAO")).setAsNumber(filtros.operacao);
    query.param(QStringLiteral("NUMERO_DOCUMENTO")).setAsString(filtros.numeroDocumento);
    query.param(QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")).setAsInteger(filtros.ativaBloqueioDevolucao);
}

} // namespace orbex::quality
