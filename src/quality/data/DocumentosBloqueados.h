#pragma once

// The blocked-documents tab's search at the data level: the list of open
// blocks Qr_Bloqueio_Lote_Entrada and its composition, and the document
// number condition every block list shares. The tab checks its fields, shows
// the messages and opens the list; these routines only shape the statement.

#include "quality/data/LabelSearch.h"

#include <QString>
#include <optional>

namespace orbex::db { class Query; }

namespace orbex::quality {

// What the tab's filters hold when the search binds them. Codes 0: all.
struct FiltrosDocumentos {
    double empresa = 0, setor = 0, motivo = 0;       // CODIGO_EMPRESA, CODIGO_SETOR, CODIGO_MOTIVO_BLOQUEIO
    std::optional<DateRange> dataBloqueio;           // set: P_DATA_BLOQUEIO on, the end day whole
    int operacao = 4;                                // the document operator (ui::FiltroDocumento::operacao)
    QString numeroDocumento;                         // bound as typed
    int ativaBloqueioDevolucao = 0;                  // the company's return-blocking switch
};

// The document number condition of a block list on B.NUMERO_DOCUMENTO
// (:OPERACAO, :NUMERO_DOCUMENTO), put where the statement says
// {CONDICAO_DOCUMENTO}.
QString comCondicaoDocumento(QString statement);

// The block date filter of a block list: P_DATA_BLOQUEIO off, or on with
// DATA_BLOQUEIO_INI and DATA_BLOQUEIO_FIM bound.
void AplicaPeriodoBloqueio(db::Query &query, const std::optional<DateRange> &dataBloqueio);

// Loads Qr_Bloqueio_Lote_Entrada into `query`, declaring the types of its
// computed fields and PESO_ETIQUETAS's display format ",0.000".
void loadBlockedDocumentsQuery(db::Query &query);

// Switches P_DATA_BLOQUEIO off, or on with its dates, and binds every other
// parameter of the list.
void AplicaFiltrosDocumentos(db::Query &query, const FiltrosDocumentos &filtros);

} // namespace orbex::quality
