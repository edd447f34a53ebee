#pragma once

// Blocking and releasing label boxes: the block rows (BLOQUEIO_LOTE_ENTRADA),
// one history row per label and operation (HIST_BLOQUEIO_LOTE_ENTRADA) and
// the labels' blocked flag, for the labels or blocks listed in the IN-list.

#include <QString>
#include <optional>
#include <vector>

namespace orbex::db { class Database; class Query; }

namespace orbex::quality {

struct OperacaoBloqueio {
    qint64 idSetorIndustria = 0, idMotivoBloqueio = 0;
    QString tipoOperacao;            // "B" block, anything else release
    QString numeroDocumento, observacaoParecer;
    double codigoEmpresa = 0;
    int tipoOperacaoDocumento = 0;   // 0: labels of IN-list key 1; 1: blocks of key 9
};

// The block / release procedure on the shared connection, all or nothing (savepoint); throws on failure.
//  - block ("B"): a new block of the company with the sector, reason, document
//    number and text; a history row BLOQUEADO 1 of that block for each label
//    of key 1; their flags 1;
//  - release of labels (key 1): a history row BLOQUEADO 0 without a block for
//    each label; their flags 0; the block rows are not touched (a block stays
//    open until the blocked-documents tab releases it);
//  - release of blocks (key 9): each open block gets the release (sector,
//    reason, opinion, user, date); each label still held by one of them (its
//    latest history row is that block's BLOQUEADO 1 row and its flag is 1)
//    gets a history row BLOQUEADO 0 of the block with the block's document
//    number, and its flag 0. A second release finds nothing left to do.
// Works inside the caller's transaction (then only the savepoint is undone on
// failure) or outside one (then it is its own transaction). An empty document
// number or text is written as NULL.
void ExecutaBloqueioDesbloqueio(db::Database &database, const OperacaoBloqueio &operacao);

// The labels an operation of the labels tab takes: the ID_LOTE_ENTRADA of
// every ticked row (SELECIONADO 1) of the label list, in row order - every
// row of the query, not only those a grid shows. For any operation but a
// release ("D"), one ticked row whose STATUS is not Produzida, Devolvida or
// Recepcionada (in any case) refuses the whole selection: nullopt.
std::optional<std::vector<double>> EtiquetasDaOperacao(const db::Query &loteEntrada, const QString &operacao);

} // namespace orbex::quality
