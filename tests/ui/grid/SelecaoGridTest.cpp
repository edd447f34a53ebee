/*
 * Checks how a ticked grid of label rows is counted, totalled, marked and inverted, against a real
 * query on the engine under test. The fixture binds a DataGrid to an open query of five rows. Each
 * test sets the ticks, may narrow the rows with a column filter, then compares the returned
 * totals, the tick set and the query's current row. Rows are numbered 0 to 4 in the query, with or
 * without a filter, so ticks on hidden rows can be checked too.
 */
#include "ui/grid/SelecaoGrid.h"
#include "support/Engines.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QLabel>
#include <vector>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

using namespace orbex;
using ui::CamposSelecao;
using ui::TotaisSelecao;
using ui::DataGrid;
using ui::GridColumn;

namespace {

// Five label rows: label 1 fills two consecutive rows and comes back at row 3.
const char *const Rows = "SELECT R.SELECIONADO, R.ID_LOTE_ENTRADA, R.QUANTIDADE_ETIQUETA, R.PESO FROM ("
                         " SELECT 0 AS ORDEM, 0 AS SELECIONADO, 1 AS ID_LOTE_ENTRADA, 1 AS QUANTIDADE_ETIQUETA, 2.5 AS PESO"
                         " UNION ALL SELECT 1, 0, 1, 1, 2.5"
                         " UNION ALL SELECT 2, 0, 2, 1, 4.0"
                         " UNION ALL SELECT 3, 0, 1, 1, 2.5"
                         " UNION ALL SELECT 4, 0, 3, 2, 3.5) R ORDER BY R.ORDEM";

// The first field decides which rows repeat a label; the other two are summed.
const CamposSelecao Etiquetas{QStringLiteral("ID_LOTE_ENTRADA"), QStringLiteral("QUANTIDADE_ETIQUETA"),
                              QStringLiteral("PESO")};

class SelecaoGridTest : public test::EngineTest {
protected:
    // The grid gets its columns and its query before the query opens, so the rows arrive in a grid
    // that is already set up.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only returns from that call, so it is tested here
        // before a database is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        scratch = std::make_unique<test::ScratchDatabase>(engine());
        db = scratch->connect(QStringLiteral("Selecao"));
        grid = std::make_unique<DataGrid>();
        grid->setColumns({GridColumn::tickColumn(QStringLiteral("SELECIONADO")),
                          GridColumn::of(QStringLiteral("Etiqueta"), QStringLiteral("ID_LOTE_ENTRADA")),
                          GridColumn::of(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE_ETIQUETA")),
                          GridColumn::of(QStringLiteral("Peso"), QStringLiteral("PESO"))});
        query = std::make_unique<db::Query>(db.get());
        query->setText(QString::fromUtf8(Rows));
        grid->setQuery(query.get());
        query->open();
    }
    void TearDown() override
    {
        // The grid is null when SetUp returned early. Otherwise it drops its plain pointer to the
        // query before the query is destroyed.
        if (grid)
            grid->setQuery(nullptr);
        // The query goes before the database it was built on, and the scratch database goes last,
        // after its connection.
        query.reset();
        grid.reset();
        db.reset();
        scratch.reset();
    }

    // Sets the tick of every row, so ticks left by an earlier case are removed as well.
    void tick(const std::set<int> &rows)
    {
        for (int row = 0; row < query->rowCount(); ++row)
            grid->setTicked(row, rows.count(row) > 0);
    }
    // Reads the rows a filter hides too, which is how tests see that hidden ticks are left alone.
    std::set<int> ticked() const
    {
        std::set<int> rows;
        for (int row = 0; row < query->rowCount(); ++row)
            if (grid->isTicked(row))
                rows.insert(row);
        return rows;
    }
    // Shows only labels 2 and 3 (rows 2 and 4).
    void filterLabels2And3() { grid->setColumnFilter(QStringLiteral("ID_LOTE_ENTRADA"), {QStringLiteral("2"), QStringLiteral("3")}); }

    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<DataGrid> grid;
    std::unique_ptr<db::Query> query;
};

void expectTotals(const TotaisSelecao &t, double quantidade, double peso)
{
    EXPECT_DOUBLE_EQ(t.quantidade, quantidade);
    EXPECT_DOUBLE_EQ(t.peso, peso);
}

// Only ticked rows are compared, each with the label counted last. Rows 0, 2 and 3 have labels 1,
// 2, 1, so all three count: 1+1+1 = 3 and 2.5+4+2.5 = 9. Rows 0 and 3 are both label 1 with
// nothing ticked between them, so row 3 adds nothing. The row count ignores labels and stays 2.
TEST_P(SelecaoGridTest, TotalsCountARowUnlessItRepeatsTheLastCountedLabel)
{
    struct Case {
        const char *what;
        std::set<int> ticks;
        bool filtered;
        int count;
        double quantidade, peso;
    };
    for (const Case &c : {Case{"nothing ticked", {}, false, 0, 0, 0},
                          Case{"adjacent rows of one label count once", {0, 1}, false, 2, 1, 2.5},
                          Case{"the same label again after another counts again", {0, 2, 3}, false, 3, 3, 9},
                          Case{"unticked rows between do not separate a repeat", {0, 3}, false, 2, 1, 2.5},
                          Case{"every row", {0, 1, 2, 3, 4}, false, 5, 5, 12.5},
                          Case{"only the rows a grid filter shows", {0, 1, 2, 3, 4}, true, 2, 3, 7.5}}) {
        SCOPED_TRACE(c.what);
        // The cases share one grid, so a filter set by one must not reach the next.
        grid->clearFilters();
        tick(c.ticks);
        if (c.filtered)
            filterLabels2And3();
        EXPECT_EQ(ui::ContaSelecionados(*grid), c.count);
        expectTotals(ui::TotalizaSelecao(*grid, Etiquetas), c.quantidade, c.peso);
    }
}

// Rows 0, 1 and 3 are all label 1. Counting each row gives 3 and 3 × 2.5 = 7.5, where the default
// rule would give 1 and 2.5.
TEST_P(SelecaoGridTest, EveryRowCountsWhenTheListCountsEachRow)
{
    tick({0, 1, 3});
    expectTotals(ui::TotalizaSelecao(*grid, Etiquetas, ui::ContagemSelecao::CadaLinha), 3, 7.5);
}

TEST_P(SelecaoGridTest, ATickedListKeepsItsTotalsTrueToTheTicksAndClearsThemOnClose)
{
    QLabel quantidade, peso;
    ui::ListaSelecao lista(grid.get(), {&quantidade, &peso}, Etiquetas);
    grid->setTicked(2, true);   // one tick: the list totals at once
    EXPECT_EQ(quantidade.text(), QStringLiteral("1,00"));
    EXPECT_EQ(peso.text(), QStringLiteral("4,000"));

    lista.Marcar(true);
    EXPECT_EQ(ticked(), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(lista.ContarSelecionados(), 5);
    // Values come in row order with repeats kept, unlike the totals.
    EXPECT_EQ(lista.Selecionados(QStringLiteral("ID_LOTE_ENTRADA")), (std::vector<double>{1, 1, 2, 1, 3}));

    // A list whose server ticks every row is asked when the grid has no filter, and not with one.
    int perguntas = 0;
    // The callback unticks everything yet returns 99, a figure no ticks could produce, so the text
    // below shows that its totals are displayed as returned.
    lista.setMarcaNoServidor([&](bool marcar) {
        ++perguntas;
        tick({});
        return TotaisSelecao{marcar ? 99.0 : 0.0, 0};
    });
    lista.Marcar(true);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(quantidade.text(), QStringLiteral("99,00"));
    filterLabels2And3();
    lista.Marcar(false);
    EXPECT_EQ(perguntas, 1);
    // Rows 2 and 4 are shown and unticked here, so inverting ticks both. The nonzero quantity
    // matters for the next step: the zero after closing must come from the close.
    lista.Inverter();
    EXPECT_NE(quantidade.text(), QStringLiteral("0,00"));
    query->close();
    EXPECT_EQ(quantidade.text(), QStringLiteral("0,00"));
    EXPECT_EQ(peso.text(), QStringLiteral("0,000"));
}

// Row 0 is ticked but hidden. It keeps its tick through both calls and adds nothing to the totals,
// which come from rows 2 and 4: 1+2 = 3 and 4+3.5 = 7.5.
TEST_P(SelecaoGridTest, MarkingWithAFilterTouchesOnlyTheRowsShownInOneUpdate)
{
    tick({0});
    filterLabels2And3();
    // Created after the setup ticks, so it records only what the marking emits.
    QSignalSpy ticks(grid.get(), &DataGrid::tickChanged);

    expectTotals(ui::MarcaLinhasVisiveis(*grid, true, Etiquetas), 3, 7.5);
    EXPECT_EQ(ticked(), (std::set<int>{0, 2, 4}));
    EXPECT_EQ(query->currentRow(), 4);   // the walk ends on the last row shown
    // Two rows change but one signal is sent, carrying -1 in place of a row number.
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), -1);

    expectTotals(ui::MarcaLinhasVisiveis(*grid, false, Etiquetas), 0, 0);
    EXPECT_EQ(ticked(), (std::set<int>{0}));
}

// Rows 1, 2 and 4 carry different labels, so no repeat is involved: 1+1+2 = 4 and 2.5+4+3.5 = 10.
TEST_P(SelecaoGridTest, InvertingWithoutAFilterWalksEveryRowAndTwiceRestores)
{
    tick({0, 3});
    // Starts away from row 0, so the check below shows that the call itself ends there.
    query->setCurrentRow(2);
    expectTotals(ui::InverteSelecao(*grid, Etiquetas), 4, 10);   // rows 1, 2, 4: quantities and weights
    EXPECT_EQ(ticked(), (std::set<int>{1, 2, 4}));
    EXPECT_EQ(query->currentRow(), 0);
    ui::InverteSelecao(*grid, Etiquetas);
    EXPECT_EQ(ticked(), (std::set<int>{0, 3}));
}

// Row 2 loses its tick and row 4 gains one, while hidden row 0 keeps its own. The weight is still
// the row's real 3.5.
TEST_P(SelecaoGridTest, InvertingWithAFilterCountsOnePerRowShownNowTicked)
{
    tick({0, 2});
    filterLabels2And3();
    expectTotals(ui::InverteSelecao(*grid, Etiquetas), 1, 3.5);   // row 4 has quantity 2, counted as 1
    EXPECT_EQ(ticked(), (std::set<int>{0, 4}));
}

// The grid stays bound to the closed query, and each function returns zeros.
TEST_P(SelecaoGridTest, AClosedListHasNothingSelected)
{
    query->close();
    EXPECT_EQ(ui::ContaSelecionados(*grid), 0);
    expectTotals(ui::TotalizaSelecao(*grid, Etiquetas), 0, 0);
    expectTotals(ui::MarcaLinhasVisiveis(*grid, true, Etiquetas), 0, 0);
    expectTotals(ui::InverteSelecao(*grid, Etiquetas), 0, 0);
}

// Covers zero, grouping by thousands and rounding: 1234.5678 becomes 1.234,568. It needs no
// database, so it is a plain test outside the fixture.
TEST(MostraTotais, FormatsQuantityWithTwoAndWeightWithThreeDecimals)
{
    QLabel quantidade, peso;
    struct Case {
        TotaisSelecao totais;
        const char *quantidade, *peso;
    };
    for (const Case &c : {Case{{3, 12.5}, "3,00", "12,500"}, Case{{0, 0}, "0,00", "0,000"},
                          Case{{1234567, 1234.5678}, "1.234.567,00", "1.234,568"}}) {
        ui::MostraTotais(&quantidade, &peso, c.totais);
        EXPECT_EQ(quantidade.text(), QLatin1String(c.quantidade));
        EXPECT_EQ(peso.text(), QLatin1String(c.peso));
    }
}

} // namespace

// The parameterised tests above run only for the engines supplied here.
QC_INSTANTIATE_ENGINES(SelecaoGridTest);
