#pragma once

namespace orbex {

// The keys of the IN-list (CLAUSULA_IN) the module writes under, one set so
// that no two operations share a key by accident. A server-side operation
// fills its key with the identifiers it was handed and empties it again
// before it ends, so that nothing is left for a later one to misread.
enum class ChaveClausulaIn : int {
    Etiquetas = 1,               // labels: a block, or a release of single labels
    Bloqueios = 9,               // blocks: a release of whole blocks
    Devolucoes = 10,             // the boxes of a return released by its analysis
    EtiquetasLiberadas = -9,     // the block / release procedure's own: the labels a release of blocks frees
};

constexpr int numero(ChaveClausulaIn chave) { return static_cast<int>(chave); }

} // namespace orbex
