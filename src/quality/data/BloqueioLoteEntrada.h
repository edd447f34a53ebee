#pragma once

// Every write of a block: blocking and releasing label boxes - the block rows
// (BLOQUEIO_LOTE_ENTRADA), one history row per label and operation
// (HIST_BLOQUEIO_LOTE_ENTRADA) and the labels' blocked flag - and the save of
// a block's details. Each procedure runs its statements on the connection it
// is given, all or nothing (a savepoint), inside the caller's transaction or
// as one of its own; the dialogs run them through ui::runDialogWrite.

#include "data/ModuleError.h"

#include <QString>
#include <optional>
#include <vector>

namespace orbex::db { class Database; class Query; }

namespace orbex::quality {

// The longest observation or opinion a block keeps (the columns' length): the
// dialogs' memos take no more.
constexpr int TamanhoObservacao = 2000;

struct OperacaoBloqueio {
    qint64 idSetorIndustria = 0, idMotivoBloqueio = 0;
    QString tipoOperacao;            // "B" block, anything else release
    QString numeroDocumento, observacaoParecer;
    double codigoEmpresa = 0;
    int tipoOperacaoDocumento = 0;   // a release: 0 of the labels in `ids`, 1 of the blocks in `ids`
    // The labels of a block or of a release of labels; the blocks of a
    // release of blocks.
    std::vector<qint64> ids;
};

// A write refused because what it acts on changed since the user listed it:
// another workstation blocked or released the labels, or released the block,
// in the meantime. Nothing was written; the text says what changed and asks
// for a new search.
class AlteradoPorOutroUsuario : public ModuleError {
public:
    using ModuleError::ModuleError;
};

// Every write locks what it changes before it reads its state (PostgreSQL:
// row locks, labels and blocks each in the order of their identifiers, blocks
// before labels; SQLite: the immediate transaction lets one writer in at a
// time) and checks that the state is still the one the user saw.

// The block / release procedure; throws on failure. The identifiers go to
// the IN-list under their key (ChaveClausulaIn) inside the savepoint, and the
// key is emptied again before it ends, so that nothing of it is left for a
// later operation (rows an earlier one left under the key are dropped first).
//  - block ("B"): a new block of the company with the sector, reason, document
//    number and text; a history row BLOQUEADO 1 of that block for each label;
//    their flags 1;
//  - release of labels (tipoOperacaoDocumento 0): a history row BLOQUEADO 0
//    without a block for each label; their flags 0; the block rows are not
//    touched (a block stays open until the blocked-documents tab releases it);
//  - release of blocks (1): each open block gets the release (sector,
//    reason, opinion, user, date); each label still held by one of them (its
//    latest history row is that block's BLOQUEADO 1 row and its flag is 1)
//    gets a history row BLOQUEADO 0 of the block with the block's document
//    number, and its flag 0.
// A label that is no longer free (a block) or blocked (a release of labels),
// or a block that was released meanwhile or is gone, refuses the whole
// operation: AlteradoPorOutroUsuario. An empty document number or text is
// written as NULL.
void ExecutaBloqueioDesbloqueio(db::Database &database, const OperacaoBloqueio &operacao);

// One block of the blocked-documents tab or of a return analysis: its
// release, or the save of its texts.
struct OperacaoDocumento {
    QString tipoOperacao;                 // "D" release; anything else ("G") save of the texts
    qint64 idBloqueioLoteEntrada = 0;
    qint64 idSetorIndustria = 0, idMotivoBloqueio = 0;   // the release sector and reason (release only)
    QString numeroDocumento, observacao, parecerDesbloqueio;
    // The return analysis: only these labels (its ticked boxes), and the block
    // may have been analysed before; nullopt: every label of an open block.
    std::optional<std::vector<qint64>> etiquetas;
};

// The block dialogs' one procedure; returns how many labels it released.
//  - release ("D"): the block gets the release sector, reason, opinion, user
//    and date; each label it still holds (as for a release of blocks above),
//    among `etiquetas` when given, gets a release row of the block and its
//    flag 0. A block released meanwhile refuses a release of the whole block
//    (who released it and when); a return analysis whose ticked boxes are all
//    released already refuses too: AlteradoPorOutroUsuario, nothing written.
//  - save: the open block's document number, observation and opinion, and the
//    document number and observation of the block rows of the labels it still
//    holds; a block released meanwhile refuses it.
// The ticked boxes go to the IN-list under ChaveClausulaIn::Devolucoes, which
// is empty again when the procedure ends, whatever the outcome.
int ExecutaOperacaoDocumento(db::Database &database, const OperacaoDocumento &operacao);

// The labels an operation of the labels tab takes: the ID_LOTE_ENTRADA of
// every ticked row (SELECIONADO 1) of the label list, in row order - every
// row of the query, not only those a grid shows. For any operation but a
// release ("D"), one ticked row whose STATUS is not Produzida, Devolvida or
// Recepcionada (in any case) refuses the whole selection: nullopt.
std::optional<std::vector<qint64>> EtiquetasDaOperacao(const db::Query &loteEntrada, const QString &operacao);

// What a save of the label block detail dialog writes to a block and to
// every history row of the block. An empty observation is stored as NULL.
struct DadosBloqueio {
    std::optional<qint64> idSetorIndustria, idMotivoBloqueio;   // nullopt: NULL (refused by the tables)
    QString numeroDocumento, observacao;
    qint64 idBloqueioLoteEntrada = 0;
};

// Writes the sector, reason, document and observation to the block and to
// all its history rows (block and release rows of every label). User and
// date are left as they are. Throws the engine's error, or a
// std::runtime_error when the block does not exist.
void GravaDadosBloqueio(db::Database &database, const DadosBloqueio &dados);

} // namespace orbex::quality
