#pragma once

// The labels tab's search at the data level: the label query Q_LoteEntrada
// and the composition of its filter blocks, the label field's lookup and the
// company's return-blocking switch. The window validates its fields, shows
// the messages and opens the list; these routines only shape the statement.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace orbex::db { class Query; }

namespace orbex::quality {

struct DateRange {
    QDate ini, fim;
    bool operator==(const DateRange &) const = default;
};
struct DateTimeRange {
    QDateTime ini, fim;
    bool operator==(const DateTimeRange &) const = default;
};

// What the labels tab's filters hold when the search composes the label query. A code 0 / an empty optional /
// an empty (after trimming) text is "not set".
struct LabelFilters {
    double empresa = 0, almoxarifado = 0, linhaProducao = 0;
    bool semLinhaProducao = false;                 // "Listar somente produtos sem linha de produção"
    std::optional<DateRange> dataBloqueio, dataProducao, dataAbate;
    std::optional<DateTimeRange> dataEmbalagem;
    double camara = 0, endereco = 0, pallet = 0, ordemProducao = 0, ordemVenda = 0, destino = 0, produto = 0;
    std::optional<QString> etiqueta;               // set: P_ETIQUETA on with this text (untrimmed, may be empty)
    QString rastreabilidade, sif;                  // on when not empty after trimming; bound untrimmed
    double recepcao = 0, bo = 0;
    bool etiquetasAtivas = true;                   // "Etiquetas Ativas"
    double ordemRecebimento = 0, rastreioOrigem = 0;
    QString documentoOrigem, loteOrigem;           // on when not empty (untrimmed test as the window does)
    double sifOrigem = 0; QString sifOrigemText;   // on when sifOrigem > 0; bound as the field's text

    bool operator==(const LabelFilters &) const = default;
};

// Loads the label query Q_LoteEntrada (:/quality/Q_LoteEntrada.sql, stored with every block on) into `query`,
// declaring its computed fields' types and PESO's display format ",0.000"; the query counts each box number's
// rows (QUANTIDADE_ETIQUETA) and orders the list by product, production time and label as the rows arrive.
void loadLabelQuery(db::Query &query);

// The 26 block names in the order the search switches them off.
const QStringList &labelFilterBlocks();

// Switches every block off, then on for each filter set, binding its parameters; returns the mark "a filter
// was used" (company and warehouse > 0 set it; P_SEM_LINHA_PRODUCAO and P_ETIQUETAS_ATIVAS do not).
bool AplicaFiltrosEtiquetas(db::Query &query, const LabelFilters &filters);

// Binds BLOQUEADO (float, 0/1/2), selecionar (integer), ATIVA_BLOQUEIO_DEVOLUCAO (integer).
void bindLabelSearchState(db::Query &query, int situacao, int selecionar, int ativaBloqueioDevolucao);

// The label field's lookup statement: a label number, or "P" + pallet number (see "Label lookup").
struct LabelLocation { double empresa = 0, almoxarifado = 0, sequencialProduto = 0, codigoProduto = 0; };
// The first box (lowest identifier) that is neither cancelled nor shipped. A label number is compared as
// typed (untrimmed); after a leading "P" the rest of the trimmed text is a pallet number, and one that is
// not a whole number finds nothing. An empty text finds nothing without asking the server.
std::optional<LabelLocation> LocalizaEtiqueta(const QString &fieldText);

// The company's return-blocking switch (0 when the company has no parameter row).
int AtivaBloqueioDevolucao(double codigoEmpresa);

} // namespace orbex::quality
