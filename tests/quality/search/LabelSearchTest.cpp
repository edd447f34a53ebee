// The label query on both engines over a small plant: each filter block, the
// status rule, the label count, the block state and return blocks, the label
// field's lookup and the plans of the main search paths.

#include "quality/data/LabelSearch.h"

#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"
#include "support/SetDifference.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using orbex::quality::DateRange;
using orbex::quality::DateTimeRange;
using orbex::quality::LabelFilters;
using orbex::test::PlantFixture;
using orbex::test::sameSet;
using Label = PlantFixture::Label;

// The day most date cases turn on. Labels are produced, packed or blocked at chosen times of it,
// and the range {Dia5, Dia5} then shows whether a filter counts the whole day or stops at its
// midnight. The fixture's default labels are not produced on it, so a production filter for this
// day finds just the labels a test puts there.
const QDate Dia5(2026, 12, 5);

// Runs each test once per engine, on a database of its own. A test first calls plant() to fill it,
// then makes labels with label() or the fixture, and reads them back through search() or ids(),
// which go through the same three module calls as a real search.
class LabelSearchTest : public orbex::test::EngineTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it may skip the test or fail it, for example for an
        // engine that cannot be used.
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function, not this one.
        // Without the check a server database would still be created for a test that is not going
        // to run.
        if (IsSkipped() || HasFailure())
            return;
        // The module's own connection: the lookups run on "Data_Base".
        server = std::make_unique<orbex::test::ServerDatabase>(engine());
    }
    void TearDown() override
    {
        // The fixture was built on the server's database, so it is dropped before the database is.
        fx.reset();
        server.reset();
    }

    // Builds the plant and must come before label(), which goes through fx. The argument is the
    // company's switch for keeping return blocks apart, 0 unless a test gives another value.
    // Calling it again would replace the fixture, but not the rows the first one wrote.
    PlantFixture &plant(std::optional<int> ativaBloqueioDevolucao = 0)
    {
        fx = std::make_unique<PlantFixture>(*server->db, ativaBloqueioDevolucao);
        return *fx;
    }
    orbex::db::Database &db() { return *server->db; }
    // A label from the fixture's defaults, changed by `set`.
    qint64 label(const std::function<void(Label &)> &set)
    {
        // Starts from a label the fixture would make by itself, so a test names just the fields
        // that matter to it and the rest stay equal between labels.
        Label caixa;
        set(caixa);
        // Inserts the label and gives its ID_LOTE_ENTRADA, the key by which the tests recognise
        // rows. fx is null until plant() has run.
        return fx->label(caixa);
    }

    // Company 1, warehouse 10, every label whatever its state.
    static LabelFilters base()
    {
        LabelFilters f;
        f.empresa = PlantFixture::Empresa;
        f.almoxarifado = PlantFixture::Almoxarifado;
        // Turned off so that shipped, cancelled and deboned labels stay in the result. A test that
        // wants just the active ones sets it back to true.
        f.etiquetasAtivas = false;
        return f;
    }

    // The label list as the search opens it.
    std::unique_ptr<orbex::db::Query> search(const LabelFilters &filters, int situacao = 2, int ativa = 0)
    {
        // The order of the steps matters: the text is loaded first because the filters work on the
        // query that holds it, then the state values are bound, and the query is opened last. In
        // situacao, 0 asks for free labels, 1 for blocked ones and 2 for both; ativa 1 leaves out
        // labels held by the block of their own return.
        auto query = std::make_unique<orbex::db::Query>(&db());
        orbex::quality::loadLabelQuery(*query);
        orbex::quality::AplicaFiltrosEtiquetas(*query, filters);
        orbex::quality::bindLabelSearchState(*query, situacao, 0, ativa);
        query->open();
        return query;
    }
    // Runs the search and keeps just the label ids as a set, for tests that ask which labels come
    // back and not in what order or with what columns.
    std::set<qint64> ids(const LabelFilters &filters, int situacao = 2, int ativa = 0)
    {
        const auto query = search(filters, situacao, ativa);
        std::set<qint64> result;
        // Looked up once by name, so the loop does not depend on where the label query places the
        // column.
        const int column = query->fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
        for (int r = 0; r < query->rowCount(); ++r)
            result.insert(query->value(r, column).toLongLong());
        return result;
    }
    // The value of a field on the row of a label.
    QVariant valueOf(orbex::db::Query &query, qint64 label, const char *field)
    {
        // locate() makes the label's row the current one, and the value is then read from that
        // row. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
        // returns a value; the label id in the message tells which row was not listed.
        EXPECT_TRUE(query.locate(QStringLiteral("ID_LOTE_ENTRADA"), label)) << label;
        return query.value(QString::fromLatin1(field));
    }

    // Declared before fx, so that C++'s reverse order of destruction also drops the fixture ahead
    // of the database it was built on.
    std::unique_ptr<orbex::test::ServerDatabase> server;
    std::unique_ptr<PlantFixture> fx;
};

// Makes one label for each thing a filter can look at, then runs the filters one by one. Since the
// labels otherwise keep the fixture's defaults, a filter that is ignored brings back too many
// names and one that looks at the wrong column brings back the wrong name.
TEST_P(LabelSearchTest, EachFilterFindsItsLabels)
{
    PlantFixture &p = plant();
    // Labels by a readable name; the cases list names and the loop turns them into ids.
    std::map<std::string, qint64> l;
    l["plain"] = p.label();
    l["otherWarehouse"] = label([&](Label &s) { s.almoxarifado = PlantFixture::OutroAlmoxarifado; });
    // Belongs to the other company. The base filter keeps company 1 in each case below, so this
    // label must stay out even when the warehouse filter is cleared.
    l["otherCompany"] = label([&](Label &s) { s.almoxarifado = PlantFixture::AlmoxarifadoOutraEmpresa; });
    l["line"] = label([&](Label &s) { s.linha = PlantFixture::Linha; });
    // One label carries both the cold room and the address, so the two filters are each expected
    // to find it.
    l["room"] = label([&](Label &s) { s.camara = PlantFixture::Camara; s.endereco = PlantFixture::Endereco; });
    const qint64 pallet = p.pallet();
    l["pallet"] = label([&](Label &s) { s.pallet = pallet; });
    // The order's code "lote 77" is what the traceability case looks for as "LOTE77-01": upper
    // case, without the space, and followed by the "-01" suffix.
    const qint64 order = p.productionOrder(PlantFixture::Linha, QStringLiteral("lote 77"));
    l["order"] = label([&](Label &s) { s.tabelaPcp = order; });
    // The sales order also brings the destination with it. The label has no destination of its
    // own, so the destination case finds it through this order.
    const qint64 sales = p.salesOrder();
    l["sales"] = label([&](Label &s) { s.ordemVenda = sales; });
    l["product2"] = label([&](Label &s) { s.produto = PlantFixture::Produto2; });
    // Three different dates on one label, so that a filter reading the wrong date column misses
    // it. The slaughter date, 3 December 2026, also becomes the middle part of the traceability
    // code, 261203 in 1234-261203-01.
    l["dates"] = label([&](Label &s) {
        s.dataProducao = Dia5;
        s.dataAbate = QDate(2026, 12, 3);
        s.dataEtiqueta = QDateTime(Dia5, QTime(14, 0));
    });
    const qint64 receipt = p.receipt();
    l["receipt"] = label([&](Label &s) { s.itemRecepcao = p.receiptItem(receipt); });
    const qint64 bo = p.occurrenceReport();
    l["return"] = label([&](Label &s) { s.itemLoteDevolucao = p.returnItem(bo); });
    const qint64 origin = p.receipt();
    // Document, lot and SIF belong to the traced item, not to the label. The origin filters must
    // reach them through the label's rastreioOrigem.
    const qint64 traced = p.tracedItem(origin, QStringLiteral("NF-77"), QStringLiteral("L-9"), QStringLiteral("4321"));
    l["origin"] = label([&](Label &s) { s.recepcaoOrigem = origin; s.rastreioOrigem = traced; });
    l["sif"] = label([&](Label &s) { s.codigoSif = QStringLiteral("9999"); });
    l["blocked"] = p.label();
    // Blocked at 10:30, in the middle of the day, while the filter gives plain dates. The case
    // passes just when the range covers the hours of its last day.
    p.block({l["blocked"]}, QStringLiteral("DOC-1"), QDateTime(Dia5, QTime(10, 30)));
    // Rebuilds the number the fixture gives a label by default: a 9 followed by the id padded to
    // eight digits. A label with id 12 has the number 900000012.
    const QString plainNumber = QStringLiteral("9%1").arg(l["plain"], 8, 10, QLatin1Char('0'));

    // The expected result of the base filter, built from the map so that a label added above joins
    // it by itself. A new label outside warehouse 10 must be excluded here by name.
    std::set<std::string> warehouse10;
    for (const auto &[name, id] : l)
        if (name != "otherWarehouse" && name != "otherCompany")
            warehouse10.insert(name);
    std::set<std::string> withoutLine = warehouse10;
    withoutLine.erase("line");

    // One run of the search: a name for the failure message, the change made to the base filter,
    // and the names of the labels that must come back.
    struct Case {
        const char *name;
        std::function<void(LabelFilters &)> set;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"company and warehouse", [](LabelFilters &) {}, warehouse10},
        {"company only", [](LabelFilters &f) { f.almoxarifado = 0; },
         [&] { auto s = warehouse10; s.insert("otherWarehouse"); return s; }()},
        {"other warehouse", [](LabelFilters &f) { f.almoxarifado = PlantFixture::OutroAlmoxarifado; },
         {"otherWarehouse"}},
        {"line", [](LabelFilters &f) { f.linhaProducao = PlantFixture::Linha; }, {"line"}},
        {"without line wins over the line code",
         [](LabelFilters &f) { f.linhaProducao = PlantFixture::Linha; f.semLinhaProducao = true; }, withoutLine},
        {"production date", [](LabelFilters &f) { f.dataProducao = DateRange{Dia5, Dia5}; }, {"dates"}},
        {"slaughter date", [](LabelFilters &f) { f.dataAbate = DateRange{QDate(2026, 12, 3), QDate(2026, 12, 3)}; },
         {"dates"}},
        {"packing date and time",
         [](LabelFilters &f) {
             // Both ends are the very second of the label's packing time, so the case holds just
             // when the range includes its first and its last instant.
             f.dataEmbalagem = DateTimeRange{QDateTime(Dia5, QTime(14, 0)), QDateTime(Dia5, QTime(14, 0))};
         },
         {"dates"}},
        {"blocking date", [](LabelFilters &f) { f.dataBloqueio = DateRange{Dia5, Dia5}; }, {"blocked"}},
        {"cold room", [](LabelFilters &f) { f.camara = PlantFixture::Camara; }, {"room"}},
        {"address", [](LabelFilters &f) { f.endereco = PlantFixture::Endereco; }, {"room"}},
        {"pallet", [&](LabelFilters &f) { f.pallet = pallet; }, {"pallet"}},
        {"production order", [&](LabelFilters &f) { f.ordemProducao = order; }, {"order"}},
        {"sales order", [&](LabelFilters &f) { f.ordemVenda = sales; }, {"sales"}},
        {"destination", [](LabelFilters &f) { f.destino = PlantFixture::Destino; }, {"sales"}},
        {"product code", [](LabelFilters &f) { f.produto = PlantFixture::CodigoProduto2; }, {"product2"}},
        {"label number", [&](LabelFilters &f) { f.etiqueta = plainNumber; }, {"plain"}},
        {"label number is compared untrimmed",
         [&](LabelFilters &f) { f.etiqueta = QStringLiteral(" ") + plainNumber; }, {}},
        {"traceability from the order's code", [](LabelFilters &f) { f.rastreabilidade = QStringLiteral("LOTE77-01"); },
         {"order"}},
        {"traceability from SIF, slaughter day and company",
         [](LabelFilters &f) { f.rastreabilidade = QStringLiteral("1234-261203-01"); }, {"dates"}},
        {"SIF of the label", [](LabelFilters &f) { f.sif = QStringLiteral("9999"); }, {"sif"}},
        {"receipt", [&](LabelFilters &f) { f.recepcao = receipt; }, {"receipt"}},
        {"occurrence report", [&](LabelFilters &f) { f.bo = bo; }, {"return"}},
        {"receiving order", [&](LabelFilters &f) { f.ordemRecebimento = origin; }, {"origin"}},
        {"traced item", [&](LabelFilters &f) { f.rastreioOrigem = traced; }, {"origin"}},
        {"origin document", [](LabelFilters &f) { f.documentoOrigem = QStringLiteral("NF-77"); }, {"origin"}},
        {"origin lot", [](LabelFilters &f) { f.loteOrigem = QStringLiteral("L-9"); }, {"origin"}},
        {"origin SIF",
         [](LabelFilters &f) { f.sifOrigem = 4321; f.sifOrigemText = QStringLiteral("4321"); }, {"origin"}},
        {"origin SIF is compared as its text",
         [](LabelFilters &f) { f.sifOrigem = 4321; f.sifOrigemText = QStringLiteral("04321"); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh base filter, so nothing set by an earlier case carries
        // over.
        LabelFilters filters = base();
        c.set(filters);
        std::set<qint64> expected;
        // at() throws on a name the map does not hold, so a misspelt name in a case stops the test
        // instead of shrinking the expected set.
        for (const std::string &name : c.expected)
            expected.insert(l.at(name));
        EXPECT_TRUE(sameSet(ids(filters), expected));
    }
}

// Builds one label for each status text and one that gets none. Several labels meet the conditions
// of more than one status, which is how the order of the rules is tested and not just their
// conditions.
TEST_P(LabelSearchTest, StatusFollowsTheRulesInOrder)
{
    PlantFixture &p = plant();
    // Ships a label on an order item; liberado then decides between the two shipped statuses, 0
    // giving "Expedida" and 1 giving "Vendida".
    const auto shipped = [&](int liberado) {
        const qint64 id = p.label();
        p.ship(id, liberado);
        return id;
    };
    // Cancelled as well as deboned. Cancellation alone would give "Cancelada", so this label shows
    // that the deboning is asked about first.
    const qint64 deboned = label([&](Label &s) { s.cancelado = true; });
    p.debone(deboned);
    // Received and in stock, which by itself would read "Recepcionada". The block added next must
    // win over that.
    const qint64 blockedReceipt = label([&](Label &s) { s.itemRecepcao = p.receiptItem(p.receipt()); });
    p.block({blockedReceipt});
    const std::pair<qint64, QString> cases[] = {
        {p.label(), QStringLiteral("Produzida")},
        {label([&](Label &s) { s.itemRecepcao = p.receiptItem(p.receipt()); }), QStringLiteral("Recepcionada")},
        {shipped(0), QStringLiteral("Expedida")},
        {shipped(1), QStringLiteral("Vendida")},
        {label([&](Label &s) { s.itemLoteDevolucao = p.returnItem(p.occurrenceReport()); }),
         QStringLiteral("Devolvida")},
        {deboned, QStringLiteral("Consumida Produção")},
        {label([&](Label &s) { s.cancelado = true; }), QStringLiteral("Cancelada")},
        {label([&](Label &s) {
             // A received box marked as shipped but with no order item: it is out of stock, yet it
             // is neither "Expedida" nor "Vendida", and so falls through to "Requisitada".
             s.itemRecepcao = p.receiptItem(p.receipt());
             s.expedido = true;
         }),
         QStringLiteral("Requisitada")},
        {blockedReceipt, QStringLiteral("Bloqueada")},
        {label([&](Label &s) { s.expedido = true; }), QString()},   // shipped without an order item: no rule holds
    };
    // A single search serves the cases, opened after the last label has been written.
    const auto query = search(base());
    for (const auto &[label, status] : cases) {
        SCOPED_TRACE(status.toStdString());
        // A null status reads as an empty text, so the label for which no rule holds compares
        // equal to QString().
        EXPECT_EQ(valueOf(*query, label, "STATUS").toString(), status);
    }
}

TEST_P(LabelSearchTest, RowsCarryTheirComputedColumns)
{
    PlantFixture &p = plant();
    // The two labels are opposites: this one has a line and a receipt but no block, the other has
    // a cold room, a sales order and a block but no line. Together they show each computed column
    // filled and fallen back.
    const qint64 line = label([&](Label &s) {
        s.linha = PlantFixture::Linha;
        s.itemRecepcao = p.receiptItem(p.receipt());
    });
    const qint64 blocked = label([&](Label &s) {
        s.camara = PlantFixture::Camara;
        s.endereco = PlantFixture::Endereco;
        s.ordemVenda = p.salesOrder();
    });
    p.block({blocked}, QStringLiteral("DOC-9"), QDateTime(Dia5, QTime(10, 30)));
    // An empty label SIF is no SIF: the line's stands in.
    db().executeDirect(QStringLiteral("UPDATE LOTE_ENTRADA SET CODIGO_SIF = '' WHERE ID_LOTE_ENTRADA = %1").arg(line));
    const auto query = search(base());

    EXPECT_EQ(valueOf(*query, line, "DS_LINHA_PRODUCAO").toString(), QStringLiteral("5 - DESOSSA BOVINOS"));
    EXPECT_EQ(valueOf(*query, line, "MERCADO_DESTINO").toString(), QStringLiteral("MI"));
    EXPECT_EQ(valueOf(*query, line, "SITUACAO_BLOQUEIO").toLongLong(), 0);
    EXPECT_TRUE(valueOf(*query, line, "DATA_BLOQUEIO").isNull());
    // The parts are the SIF 1234, the slaughter day 1 December 2026 as 261201, and company 01. The
    // SIF in it comes from the line here, since the label's own was emptied above.
    EXPECT_EQ(valueOf(*query, line, "CODIGO_RASTREABILIDADE").toString(), QStringLiteral("1234-261201-01"));
    EXPECT_EQ(valueOf(*query, line, "SIF").toString(), QStringLiteral("1234"));
    EXPECT_EQ(valueOf(*query, line, "CODIGO_PRODUTO").toLongLong(), PlantFixture::CodigoProduto);
    EXPECT_FALSE(valueOf(*query, line, "ID_RECEPCAO_PRODUTO").isNull());

    EXPECT_EQ(valueOf(*query, blocked, "DS_LINHA_PRODUCAO").toString(), QStringLiteral("SEM LINHA DE PRODUÇÃO"));
    EXPECT_EQ(valueOf(*query, blocked, "MERCADO_DESTINO").toString(), QStringLiteral("UE"));
    EXPECT_EQ(valueOf(*query, blocked, "DESCRICAO_CAMARA").toString(), QStringLiteral("CAMARA RESFRIADOS"));
    EXPECT_EQ(valueOf(*query, blocked, "SITUACAO_BLOQUEIO").toLongLong(), 1);
    EXPECT_EQ(valueOf(*query, blocked, "DATA_BLOQUEIO").toDateTime(), QDateTime(Dia5, QTime(10, 30)));
    EXPECT_EQ(valueOf(*query, blocked, "NUMERO_DOCUMENTO").toString(), QStringLiteral("DOC-9"));
    EXPECT_EQ(valueOf(*query, blocked, "DESCRICAO_MOTIVO_BLOQUEIO").toString(), QStringLiteral("CONTAMINACAO"));

    // The types the grid relies on, whatever the engine says of expressions.
    using orbex::db::FieldType;
    EXPECT_EQ(query->fieldByName(QStringLiteral("DATA_BLOQUEIO")).type, FieldType::DateTime);
    EXPECT_EQ(query->fieldByName(QStringLiteral("PESO")).displayFormat, QStringLiteral(",0.000"));
    EXPECT_EQ(query->fieldByName(QStringLiteral("QUANTIDADE_ETIQUETA")).type, FieldType::Integer);
    // The tick column starts at 0 and must behave as an integer although the grid may write text
    // to it: "1" goes in as a string and has to be read back as the number 1.
    const int tick = query->fieldIndex(QStringLiteral("SELECIONADO"));
    EXPECT_EQ(query->field(tick).type, FieldType::Integer);
    EXPECT_EQ(query->value(0, tick).toLongLong(), 0);
    query->setValue(0, tick, QStringLiteral("1"));
    EXPECT_EQ(query->value(0, tick), QVariant(qint64(1)));
}

// Two labels share a number and differ in SIF. Unfiltered, each counts 2; once the SIF filter
// leaves just one of them, its count must drop to 1, which shows that the count is taken from the
// rows listed and not from the table.
TEST_P(LabelSearchTest, LabelCountCountsTheRowsLeftAfterEveryFilter)
{
    PlantFixture &p = plant();
    const qint64 first = label([&](Label &s) { s.numeroCaixa = QStringLiteral("123456"); });
    const qint64 second = label([&](Label &s) {
        s.numeroCaixa = QStringLiteral("123456");
        s.codigoSif = QStringLiteral("9999");
    });
    const qint64 single = p.label();

    const auto all = search(base());
    EXPECT_EQ(valueOf(*all, first, "QUANTIDADE_ETIQUETA").toLongLong(), 2);
    EXPECT_EQ(valueOf(*all, second, "QUANTIDADE_ETIQUETA").toLongLong(), 2);
    EXPECT_EQ(valueOf(*all, single, "QUANTIDADE_ETIQUETA").toLongLong(), 1);

    LabelFilters bySif = base();
    bySif.sif = QStringLiteral("9999");
    const auto one = search(bySif);
    // Must stop the test on another row count, because the next check relies on the one row left
    // being the second label.
    ASSERT_EQ(one->rowCount(), 1);
    EXPECT_EQ(valueOf(*one, second, "QUANTIDADE_ETIQUETA").toLongLong(), 1);
}

// Makes one label in stock and three that left it in different ways. The same filter is run with
// the switch on and off, so the second run proves that the three missing labels exist and were
// hidden by the switch alone.
TEST_P(LabelSearchTest, ActiveLabelsHideShippedCancelledAndDeboned)
{
    PlantFixture &p = plant();
    const qint64 active = p.label();
    const qint64 shipped = p.label();
    p.ship(shipped);
    const qint64 cancelled = label([&](Label &s) { s.cancelado = true; });
    const qint64 deboned = p.label();
    p.debone(deboned);

    LabelFilters filters = base();
    filters.etiquetasAtivas = true;
    EXPECT_TRUE(sameSet(ids(filters), std::set<qint64>({active})));
    filters.etiquetasAtivas = false;
    EXPECT_TRUE(sameSet(ids(filters), std::set<qint64>({active, shipped, cancelled, deboned})));
}

// The two date filters treat their last day differently. For {Dia5, Dia5} the block filter runs up
// to, but not including, midnight of the 6th, while the production filter ends at midnight at the
// start of the 5th.
TEST_P(LabelSearchTest, BlockingDateTakesTheWholeLastDayProductionDateItsMidnight)
{
    PlantFixture &p = plant();
    const qint64 lateOnThe5th = p.label();
    p.block({lateOnThe5th}, QStringLiteral("A"), QDateTime(Dia5, QTime(23, 59, 59)));
    // The first instant outside the block range; together with the label blocked at 23:59:59 it
    // marks the upper end to the second.
    const qint64 on6th = p.label();
    p.block({on6th}, QStringLiteral("B"), QDateTime(QDate(2026, 12, 6), QTime(0, 0)));
    const qint64 midnight = label([&](Label &s) { s.dataProducao = Dia5; });
    const qint64 morning = label([&](Label &s) { s.dataProducao = Dia5; });
    // The fixture takes the production date as a date without a time, so the 10:00 is written
    // straight to the table. It lies after the midnight that ends the range, and the label must be
    // left out.
    orbex::db::Query update(&db());
    update.setText(QStringLiteral("UPDATE LOTE_ENTRADA SET DATA_PRODUCAO = :D WHERE ID_LOTE_ENTRADA = :ID"));
    update.param(QStringLiteral("D")).setAsDateTime(QDateTime(Dia5, QTime(10, 0)));
    update.param(QStringLiteral("ID")).setAsFloat(double(morning));
    update.execSql();

    LabelFilters blocking = base();
    blocking.dataBloqueio = DateRange{Dia5, Dia5};
    EXPECT_TRUE(sameSet(ids(blocking), std::set<qint64>({lateOnThe5th})));
    LabelFilters production = base();
    production.dataProducao = DateRange{Dia5, Dia5};
    EXPECT_TRUE(sameSet(ids(production), std::set<qint64>({midnight})));
}

// Crosses the three block states with the two values of the return switch. The switch value is
// handed straight to the search, so the company's own parameter, 0 in this plant, does not decide
// the result.
TEST_P(LabelSearchTest, BlockStateAndReturnBlocks)
{
    PlantFixture &p = plant();
    const qint64 free = p.label();
    const qint64 blocked = p.label();
    p.block({blocked});
    const qint64 bo = p.occurrenceReport();
    // Held by the block of its own return: the returns tab's.
    const qint64 returned = label([&](Label &s) { s.itemLoteDevolucao = p.returnItem(bo); });
    p.block({returned}, QStringLiteral("BO"), QDateTime(Dia5, QTime(9, 0)), bo);
    // Its return's block released later: an ordinary label again.
    const qint64 released = label([&](Label &s) { s.itemLoteDevolucao = p.returnItem(bo); });
    p.block({released}, QStringLiteral("BO"), QDateTime(Dia5, QTime(9, 0)), bo);
    p.releaseLabel(released, QDateTime(Dia5, QTime(11, 0)));

    struct Case {
        int situacao, ativa;
        std::set<qint64> expected;
    };
    // Switching ativa from 0 to 1 takes away just the label held by its own return's block: state
    // 1 goes from {blocked, returned} to {blocked}. The released label came by a return too, but
    // nothing holds it any more, so it stays listed as free.
    const Case cases[] = {
        {0, 0, {free, released}},
        {1, 0, {blocked, returned}},
        {2, 0, {free, blocked, returned, released}},
        {0, 1, {free, released}},
        {1, 1, {blocked}},
        {2, 1, {free, blocked, released}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "situacao " << c.situacao << " ativa " << c.ativa);
        EXPECT_TRUE(sameSet(ids(base(), c.situacao, c.ativa), c.expected));
    }
}

TEST_P(LabelSearchTest, LabelLookupByNumberOrPallet)
{
    PlantFixture &p = plant();
    // The pallet and its boxes stand in the other warehouse, so the lookup has to report where the
    // box is and not a default place.
    const qint64 pallet = p.pallet(PlantFixture::OutroAlmoxarifado);
    const auto palletBox = [&](const char *number, qint64 produto) {
        label([&](Label &s) {
            s.numeroCaixa = QString::fromLatin1(number);
            s.produto = produto;
            s.almoxarifado = PlantFixture::OutroAlmoxarifado;
            s.pallet = pallet;
        });
    };
    // The order of these two calls matters: the box made first has the lower id and a different
    // product, which is how the test tells which box the pallet lookup took.
    palletBox("777", PlantFixture::Produto2);   // the pallet's first box
    palletBox("778", PlantFixture::Produto);
    label([&](Label &s) {
        s.numeroCaixa = QStringLiteral("800");
        s.almoxarifado = PlantFixture::AlmoxarifadoOutraEmpresa;
    });
    // Boxes 801 and 802 exist but are shipped and cancelled, so the lookup must treat their
    // numbers as not found.
    p.ship(label([&](Label &s) { s.numeroCaixa = QStringLiteral("801"); }));
    label([&](Label &s) { s.numeroCaixa = QStringLiteral("802"); s.cancelado = true; });

    using orbex::quality::LocalizaEtiqueta;
    const auto found = LocalizaEtiqueta(QStringLiteral("800"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->empresa, PlantFixture::OutraEmpresa);
    EXPECT_EQ(found->almoxarifado, PlantFixture::AlmoxarifadoOutraEmpresa);
    EXPECT_EQ(found->sequencialProduto, PlantFixture::Produto);
    EXPECT_EQ(found->codigoProduto, PlantFixture::CodigoProduto);

    // The pallet's first box gives the product.
    const auto byPallet = LocalizaEtiqueta(QStringLiteral(" P%1 ").arg(pallet));
    ASSERT_TRUE(byPallet);
    EXPECT_EQ(byPallet->empresa, PlantFixture::Empresa);
    EXPECT_EQ(byPallet->almoxarifado, PlantFixture::OutroAlmoxarifado);
    EXPECT_EQ(byPallet->codigoProduto, PlantFixture::CodigoProduto2);
    // Zeros in front of the pallet number do not count; the digits are compared as a number.
    EXPECT_TRUE(LocalizaEtiqueta(QStringLiteral("P000%1").arg(pallet)));

    // Texts that must find nothing: boxes out of stock, a label number with a space in front (a
    // pallet code may have one), a P without digits or with letters after it, a pallet that does
    // not exist, and a run of digits so long that it must give no result rather than an error.
    for (const QString &text : {QStringLiteral("801"), QStringLiteral("802"), QStringLiteral(" 800"),
                               QStringLiteral("PX"), QStringLiteral("P"), QStringLiteral("P%1X").arg(pallet),
                               QStringLiteral("P99999"), QStringLiteral("P9999999999999999999")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(LocalizaEtiqueta(text));
    }
}

TEST_P(LabelSearchTest, ReturnBlockingSwitchOfTheCompany)
{
    plant(1);
    EXPECT_EQ(orbex::quality::AtivaBloqueioDevolucao(PlantFixture::Empresa), 1);
    EXPECT_EQ(orbex::quality::AtivaBloqueioDevolucao(PlantFixture::OutraEmpresa), 0);   // no parameter row
}

// The plan of the composed search: EXPLAIN QUERY PLAN on SQLite, EXPLAIN on
// PostgreSQL with sequential scans priced out, as the schema's tests do.
QString planOf(orbex::db::Database &database, orbex::db::Query &search)
{
    // The engines differ in the EXPLAIN command, in the column that holds the plan and in how the
    // plan is worded, so the function brings both to one upper-case text.
    const bool pg = database.engine() == orbex::db::Engine::PostgreSQL;
    if (pg)
        database.executeDirect(QStringLiteral("SET enable_seqscan = off"));
    // The values bound survive the new text under their names; the plan's rows have no box to count or order.
    search.setText((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + search.text());
    search.countRowsPer({}, {});
    search.orderRowsBy({});
    search.open();
    QStringList lines;
    // PostgreSQL gives each plan line in its single column. SQLite gives some numbers first and
    // the readable detail in the last column.
    for (int r = 0; r < search.rowCount(); ++r)
        lines << search.value(r, pg ? 0 : search.fieldCount() - 1).toString();
    // PostgreSQL prints index and table names in lower case; upper case lets one expected name
    // serve both engines.
    return lines.join(QLatin1Char('\n')).toUpper();
}

TEST_P(LabelSearchTest, MainSearchPathsUseTheLabelIndexes)
{
    // A plant with statistics, so that the planners weigh the indexes.
    orbex::test::ServerDatabase seeded(engine(), true, 1000, 20261215, QStringLiteral("Plan"));
    // A production period reads the labels by warehouse and day, or on PostgreSQL by day and warehouse
    // (the planner weighs the two for one warehouse; a company's warehouses take the day-first one).
    const bool pg = engine() == orbex::db::Engine::PostgreSQL;
    const char *const byDay = pg ? "LOTE_ENTRADA_(ALMOX_PRODUCAO|PRODUCAO_ALMOX)" : "LOTE_ENTRADA_ALMOX_PRODUCAO";
    struct Path {
        const char *name;
        std::function<void(LabelFilters &)> set;
        const char *index;
    };
    const Path paths[] = {
        {"label number", [](LabelFilters &f) { f.etiqueta = QStringLiteral("123456"); }, "LOTE_ENTRADA_NUMERO_CAIXA"},
        {"warehouse and production date", [](LabelFilters &f) { f.dataProducao = DateRange{Dia5, Dia5}; }, byDay},
        {"company and production date",
         [](LabelFilters &f) {
             f.almoxarifado = 0;
             f.dataProducao = DateRange{Dia5, Dia5};
         },
         pg ? "LOTE_ENTRADA_PRODUCAO_ALMOX" : "LOTE_ENTRADA_ALMOX_PRODUCAO"},
    };
    // Matches a read of the whole label table: SQLite names it by the alias LE at the start of a
    // plan line, PostgreSQL by the table name. A SEARCH line on LE, which goes through an index,
    // does not match.
    static const QRegularExpression labelTableScan(QStringLiteral("(^|\\n)\\s*SCAN LE\\b|SEQ SCAN ON LOTE_ENTRADA"));
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        orbex::db::Query query(seeded.db.get());
        orbex::quality::loadLabelQuery(query);
        LabelFilters filters;
        filters.empresa = 1;
        filters.almoxarifado = 101;
        // Runs after the company and warehouse are set, so that a path can clear the warehouse
        // again, as the company path does.
        path.set(filters);
        orbex::quality::AplicaFiltrosEtiquetas(query, filters);
        orbex::quality::bindLabelSearchState(query, 0, 0, 1);
        const QString plan = planOf(*seeded.db, query);
        EXPECT_TRUE(plan.contains(QRegularExpression(QLatin1String(path.index)))) << plan.toStdString();
        EXPECT_FALSE(labelTableScan.match(plan).hasMatch()) << plan.toStdString();
    }
}

// The lookup's pallet number arrives as text; cast on the parameter's side it
// still meets the pallet index.
TEST_P(LabelSearchTest, PalletLookupUsesThePalletIndex)
{
    orbex::test::ServerDatabase seeded(engine(), true, 1000, 20261215, QStringLiteral("Plan"));
    // Reads the lookup's SQL from the module's resource, so the plan checked is that of the text
    // the module uses and not of a copy in the test.
    QFile file(QStringLiteral(":/quality/Q_LocalizaEtiqueta.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    orbex::db::Query query(seeded.db.get());
    query.setText(QString::fromUtf8(file.readAll()));
    // Switches off the block for the label number, so that the pallet is the condition left to
    // choose the index.
    orbex::AtivaFiltros(query, {QStringLiteral("P_ETIQUETA")}, false);
    // Pallet 12 need not exist: the query is planned and not run.
    query.param(QStringLiteral("ID_PALLET")).setAsString(QStringLiteral("12"));
    const QString plan = planOf(*seeded.db, query);
    EXPECT_TRUE(plan.contains(QLatin1String("LOTE_ENTRADA_PALLET"))) << plan.toStdString();
}

QC_INSTANTIATE_ENGINES(LabelSearchTest);

} // namespace
