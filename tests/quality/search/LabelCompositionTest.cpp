// The label query's composition without a server: which blocks a set of
// filters switches on, the parameters that leaves and the "filter used" mark.

#include "quality/data/LabelSearch.h"

#include "db/Query.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using orbex::db::FieldType;
using orbex::quality::LabelFilters;

const QDate Dia(2026, 12, 5);

// Reduces a query's parameters to name and type for comparison. The map makes their order
// irrelevant and folds a repeated name into one entry, which keeps the type seen last.
std::map<QString, FieldType> paramsOf(const orbex::db::Query &query)
{
    std::map<QString, FieldType> params;
    for (const orbex::db::Param &p : query.params())
        params[p.name()] = p.type();
    return params;
}

TEST(LabelComposition, StoredTextHasEveryBlockOnOnce)
{
    orbex::db::Query query;
    orbex::quality::loadLabelQuery(query);
    const QString text = query.text();
    // Pins the size of the list, so adding or removing a filter block means changing this number
    // too. It also keeps the loop below from passing on an empty list.
    ASSERT_EQ(orbex::quality::labelFilterBlocks().size(), 26);
    for (const QString &block : orbex::quality::labelFilterBlocks()) {
        SCOPED_TRACE(block.toStdString());
        // Both markers are counted, since a missing or doubled one would leave it unclear which
        // part of the text the block covers.
        EXPECT_EQ(text.count(QStringLiteral("/*") + block + QStringLiteral("(I)*/")), 1);
        EXPECT_EQ(text.count(QStringLiteral("/*") + block + QStringLiteral("(F)*/")), 1);
    }
}

// One set of filters and what it must leave behind. `set` changes a LabelFilters whose
// etiquetasAtivas is already false, and filterUsed is the expected return value of
// AplicaFiltrosEtiquetas.
struct CompositionCase {
    const char *name;
    std::function<void(LabelFilters &)> set;
    std::map<QString, FieldType> params;   // besides the three of the search state
    bool filterUsed;
};

const CompositionCase kCases[] = {
    {"nothing", [](LabelFilters &) {}, {}, false},
    {"no line and active labels do not mark",
     [](LabelFilters &f) {
         // Asking for labels without a line wins over the line number 5: no ID_LINHA_PRODUCAO is
         // expected, and neither this choice nor active labels count as a used filter.
         f.semLinhaProducao = true;
         f.linhaProducao = 5;
         f.etiquetasAtivas = true;
     },
     {}, false},
    {"company and warehouse", [](LabelFilters &f) { f.empresa = 1; f.almoxarifado = 10; },
     {{"CODIGO_EMPRESA", FieldType::Integer}, {"CODIGO_ALMOXARIFADO", FieldType::Integer}}, true},
    {"empty label number still filters", [](LabelFilters &f) { f.etiqueta = QString(); },
     {{"NUMERO_CAIXA", FieldType::String}}, true},
    {"blanks are not a text filter",
     [](LabelFilters &f) {
         // Blank text in these two fields filters nothing. The origin SIF text "12" is ignored
         // too, because sifOrigem, the number beside it, is not set.
         f.rastreabilidade = QStringLiteral("  ");
         f.sif = QStringLiteral(" ");
         f.sifOrigemText = QStringLiteral("12");
     },
     {}, false},
    {"dates and date-times",
     [](LabelFilters &f) {
         // A plain date range must bind as Date and a range with times as DateTime, under the _INI
         // and _FIM names of its own field.
         f.dataBloqueio = {Dia, Dia};
         f.dataEmbalagem = {QDateTime(Dia, QTime(6, 0)), QDateTime(Dia, QTime(18, 0))};
     },
     {{"DATA_BLOQUEIO_INI", FieldType::Date}, {"DATA_BLOQUEIO_FIM", FieldType::Date},
      {"DATA_EMBALAGEM_INI", FieldType::DateTime}, {"DATA_EMBALAGEM_FIM", FieldType::DateTime}},
     true},
    {"origin SIF as its text", [](LabelFilters &f) { f.sifOrigem = 12; f.sifOrigemText = QStringLiteral("012"); },
     {{"SIF_ORIGEM", FieldType::String}}, true},
    {"every filter",
     [](LabelFilters &f) {
         // semLinhaProducao stays untouched here, so the line number does bind, unlike in the case
         // above that sets both.
         f.empresa = f.almoxarifado = f.linhaProducao = 1;
         f.dataBloqueio = f.dataProducao = f.dataAbate = orbex::quality::DateRange{Dia, Dia};
         f.dataEmbalagem = {QDateTime(Dia, QTime(0, 0)), QDateTime(Dia, QTime(23, 0))};
         f.camara = f.endereco = f.pallet = f.ordemProducao = f.ordemVenda = f.destino = f.produto = 1;
         f.etiqueta = QStringLiteral("1");
         f.rastreabilidade = f.sif = f.documentoOrigem = f.loteOrigem = f.sifOrigemText = QStringLiteral("1");
         // With sifOrigem set, sifOrigemText from the line before is what gets bound, hence the
         // String type of SIF_ORIGEM.
         f.recepcao = f.bo = f.ordemRecebimento = f.rastreioOrigem = f.sifOrigem = 1;
     },
     {{"CODIGO_EMPRESA", FieldType::Integer},           {"CODIGO_ALMOXARIFADO", FieldType::Integer},
      {"ID_LINHA_PRODUCAO", FieldType::Integer},        {"DATA_BLOQUEIO_INI", FieldType::Date},
      {"DATA_BLOQUEIO_FIM", FieldType::Date},         {"DATA_PRODUCAO_INI", FieldType::Date},
      {"DATA_PRODUCAO_FIM", FieldType::Date},         {"DATA_EMBALAGEM_INI", FieldType::DateTime},
      {"DATA_EMBALAGEM_FIM", FieldType::DateTime},    {"DATA_ABATE_INI", FieldType::Date},
      {"DATA_ABATE_FIM", FieldType::Date},            {"ID_CAMARA", FieldType::Integer},
      {"ID_ENDERECO_ALMOXARIFADO", FieldType::Integer}, {"ID_PALLET", FieldType::Integer},
      {"ID_TABELA_PCP", FieldType::Integer},            {"ID_ORDEM_VENDA", FieldType::Integer},
      {"ID_DESTINO_ABATE", FieldType::Integer},         {"CODIGO_PRODUTO", FieldType::Integer},
      {"NUMERO_CAIXA", FieldType::String},            {"RASTREABILIDADE", FieldType::String},
      {"SIF", FieldType::String},                     {"ID_RECEPCAO_PRODUTO", FieldType::Integer},
      {"ID_BOLETIM_OCORRENCIA_DEV", FieldType::Integer}, {"ID_RECEPCAO_ORIGEM", FieldType::Integer},
      {"ID_RASTREIO_ORIGEM", FieldType::Integer},       {"DOCUMENTO_ORIGEM", FieldType::String},
      {"LOTE_ORIGEM", FieldType::String},             {"SIF_ORIGEM", FieldType::String}},
     true},
};

TEST(LabelComposition, OnlyTheBlocksSetLeaveParametersAllTyped)
{
    for (const CompositionCase &c : kCases) {
        SCOPED_TRACE(c.name);
        orbex::db::Query query;
        orbex::quality::loadLabelQuery(query);
        // A search before this one leaves its blocks on: they must go.
        LabelFilters before;
        // Chosen to leave parameters that most cases do not expect, such as ID_CAMARA, so a block
        // left switched on shows up as an extra name.
        before.empresa = before.camara = before.bo = 3;
        before.dataProducao = orbex::quality::DateRange{Dia, Dia};
        orbex::quality::AplicaFiltrosEtiquetas(query, before);

        LabelFilters filters;
        // Set explicitly so that a case starts without the active labels filter unless it asks for
        // it.
        filters.etiquetasAtivas = false;
        c.set(filters);
        EXPECT_EQ(orbex::quality::AplicaFiltrosEtiquetas(query, filters), c.filterUsed);
        orbex::quality::bindLabelSearchState(query, 2, 0, 1);

        // A copy, as the cases are constant. The three names added below come from
        // bindLabelSearchState, so the "nothing" case ends with exactly those three.
        std::map<QString, FieldType> expected = c.params;
        expected[QStringLiteral("selecionar")] = FieldType::Integer;
        expected[QStringLiteral("ATIVA_BLOQUEIO_DEVOLUCAO")] = FieldType::Integer;
        expected[QStringLiteral("BLOQUEADO")] = FieldType::Integer;
        // Whole maps are compared, so a missing parameter, a leftover one and a wrong type each
        // fail the case.
        EXPECT_EQ(paramsOf(query), expected);
    }
}

TEST(LabelComposition, LabelAndTextFiltersBindTheTextUntrimmed)
{
    orbex::db::Query query;
    orbex::quality::loadLabelQuery(query);
    LabelFilters filters;
    // The surrounding blanks must reach the parameter unchanged: " 123 " is bound with both of its
    // blanks, not as "123".
    filters.etiqueta = QStringLiteral(" 123 ");
    filters.sif = QStringLiteral(" 1234");
    filters.documentoOrigem = QStringLiteral("  ");   // the origin texts are tested untrimmed
    orbex::quality::AplicaFiltrosEtiquetas(query, filters);
    EXPECT_EQ(query.param(QStringLiteral("NUMERO_CAIXA")).value().toString(), QStringLiteral(" 123 "));
    EXPECT_EQ(query.param(QStringLiteral("SIF")).value().toString(), QStringLiteral(" 1234"));
    EXPECT_EQ(query.param(QStringLiteral("DOCUMENTO_ORIGEM")).value().toString(), QStringLiteral("  "));
}

} // namespace
