// The test plant of tests/support: every builder call writes rows the schema
// accepts, on both engines, and its blocks agree with the history view.
#include "support/PlantFixture.h"
#include "support/ServerDatabase.h"
#include <gtest/gtest.h>
using namespace orbex;
// Builds one small plant by chaining the builders, where the ids returned by early calls feed the
// labels and the block made later, then checks the totals of labels, blocked flags and history
// rows against each other.
class PlantFixtureTest : public test::SchemaEngineTest {};
TEST_P(PlantFixtureTest, EveryCallWritesRowsTheViewsAndFlagsAgreeWith)
{
    test::PlantFixture fx(testDb(), 1);
    const qint64 pal = fx.pallet();
    const qint64 op = fx.productionOrder(test::PlantFixture::Linha, "ABC");
    const qint64 ov = fx.salesOrder();
    const qint64 rec = fx.receipt();
    const qint64 item = fx.receiptItem(rec);
    const qint64 tr = fx.tracedItem(rec, "NF-1", "L1", "999");
    const qint64 bo = fx.occurrenceReport();
    const qint64 ret = fx.returnItem(bo);
    test::PlantFixture::Label l;
    l.pallet = pal; l.tabelaPcp = op; l.ordemVenda = ov; l.itemRecepcao = item; l.rastreioOrigem = tr; l.recepcaoOrigem = rec;
    l.camara = 1; l.endereco = 100; l.linha = 5; l.dataAbate = QDate(2026, 11, 30); l.codigoSif = "77";
    const qint64 a = fx.label(l);
    test::PlantFixture::Label r; r.itemLoteDevolucao = ret;
    const qint64 b = fx.label(r);
    const qint64 c = fx.label();
    fx.ship(c, 1);
    const qint64 d = fx.label();
    fx.debone(d);
    const qint64 blk = fx.block({a, b}, "DOC-9", QDateTime(QDate(2026, 12, 5), QTime(10, 0)), bo);
    fx.releaseLabel(a, QDateTime(QDate(2026, 12, 6), QTime(10, 0)));
    EXPECT_GT(blk, 0);
    // Labels a, b, c and d. Shipping c and deboning d leave the number of rows as it is.
    EXPECT_EQ(test::count(testDb(), "SELECT COUNT(*) FROM LOTE_ENTRADA"), 4);
    EXPECT_EQ(test::count(testDb(), "SELECT COUNT(*) FROM LOTE_ENTRADA WHERE BLOQUEADO = 1"), 1);
    // Two rows come from blocking a and b, and a third from releasing a. The view shows the latest
    // row of a label, so a counts there as free, while b is the one label still flagged as
    // blocked.
    EXPECT_EQ(test::count(testDb(), "SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA"), 3);
    EXPECT_EQ(test::count(testDb(), "SELECT COUNT(*) FROM V_HIST_BLOQUEIO_LOTE_ENTRADA WHERE BLOQUEADO = 0"), 1);
}
QC_INSTANTIATE_ENGINES(PlantFixtureTest);
