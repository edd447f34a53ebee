#pragma once

// The returns tab's search at the data level: the list of return blocks
// Qr_Bloqueio_Devolucao and its composition. The tab checks its fields,
// shows the messages and opens the list; these routines only shape the
// statement.

#include "quality/data/LabelSearch.h"

#include <QString>
#include <optional>

namespace orbex::db { class Query; }

namespace orbex::quality {

// The situations the tab lists: pending analysis, analysed, both.
enum class SituacaoDevolucao { Pendente = 0, Analisado = 1, Todos = 2 };

// What the tab's filters hold when the search binds them. Codes 0: all.
struct FiltrosDevolucoes {
    double empresa = 0;                              // CODIGO_EMPRESA
    double pedido = 0, boletim = 0;                  // SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV
    std::optional<DateRange> dataBloqueio;           // set: P_DATA_BLOQUEIO on, the end day whole
    int operacao = 4;                                // the document operator (ui::FiltroDocumento::operacao)
    QString numeroDocumento;                         // bound as typed
    SituacaoDevolucao situacao = SituacaoDevolucao::Pendente;
};

// Loads Qr_Bloqueio_Devolucao into `query` (with the document number
// condition of the block lists), declaring the types of its computed fields
// and PESO_ETIQUETAS's display format ",0.000".
void loadReturnsQuery(db::Query &query);

// Switches P_DATA_BLOQUEIO off, or on with its dates, and binds every other
// parameter of the list.
void AplicaFiltrosDevolucoes(db::Query &query, const FiltrosDevolucoes &filtros);

} // namespace orbex::quality
