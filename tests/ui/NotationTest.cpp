// The windows' notation is the module's language (Portuguese) whatever the
// environment says: this binary runs under LANG=C and LANG=pt_BR.UTF-8 and
// expects the same texts in both (tests/ui/CMakeLists.txt).

#include "support/Engines.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/NumberFormat.h"
#include "ui/TF_Single_Form5.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/SelecaoGrid.h"
#include "ui/widgets/NumEdit.h"

#include <QLabel>
#include <QTableView>
#include <QValidator>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orbex;
using ui::DataGrid;
using ui::GridColumn;
using ui::Summary;

namespace {

TEST(Notation, NumbersReadAsInPortugueseWithoutBeingTold)
{
    // Patterns are written with a comma for grouping and a point for decimals, and the result
    // swaps them: 311554.975 under ",0.000" becomes 311.554,975.
    EXPECT_EQ(ui::formatNumber(19.084, QStringLiteral(",0.000")), QStringLiteral("19,084"));
    EXPECT_EQ(ui::formatNumber(311554.975, QStringLiteral(",0.000")), QStringLiteral("311.554,975"));
    EXPECT_EQ(ui::formatNumber(9860, QStringLiteral(",0")), QStringLiteral("9.860"));
    // The zeros in a pattern force digits and the # places do not, so zero reads 0,00 without
    // leading groups.
    EXPECT_EQ(ui::formatNumber(0, QStringLiteral("###,###,##0.00")), QStringLiteral("0,00"));
    EXPECT_EQ(ui::notation().toString(QDate(2025, 2, 28), QStringLiteral("dd/MM/yyyy")), QStringLiteral("28/02/2025"));
}

TEST(Notation, TheBaseWindowCarriesItForQtsOwnControls)
{
    ui::TF_Single_Form5 window;
    auto *child = new QLabel(&window);
    EXPECT_EQ(window.locale(), ui::notation());
    // The label has no locale of its own and takes the window's through Qt's inheritance from
    // parent to child.
    EXPECT_EQ(child->locale().decimalPoint(), QStringLiteral(","));
}

TEST(Notation, ANumberFieldShowsAndReadsItsOwnNotation)
{
    ui::NumEdit edit;
    edit.setDecimals(3);
    edit.setShowSeparator(true);
    edit.setValue(19084.5);
    // Three decimals are padded and the thousands grouped, so 19084.5 reads 19.084,500 and must
    // come back as the same number.
    EXPECT_EQ(edit.text(), QStringLiteral("19.084,500"));
    EXPECT_DOUBLE_EQ(edit.Value(), 19084.5);
    edit.setText(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(edit.Value(), 12.5);
    // A typed point is no decimal separator here.
    QString typed = QStringLiteral("12.5");
    int position = 0;
    // Invalid, unlike Intermediate, makes a line edit refuse the keystroke, so the point cannot be
    // typed at all. The validator takes both arguments by reference, hence the local variables.
    EXPECT_EQ(edit.validator()->validate(typed, position), QValidator::Invalid);
}

class NotationOfAList : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scratch = std::make_unique<test::ScratchDatabase>(engine());
        db = scratch->connect(QStringLiteral("Notacao"));
        query = std::make_unique<db::Query>(db.get());
        // Ordering by the second column, ID, fixes which row is which on either engine. The
        // weights add up to a round figure: 19.084 + 9840.916 = 9860.
        query->setText(QStringLiteral("SELECT 0 AS SELECIONADO, 1 AS ID, 19.084 AS PESO UNION ALL "
                                      "SELECT 0, 2, 9840.916 ORDER BY 2"));
        grid = std::make_unique<DataGrid>();
        grid->setColumns({GridColumn::tickColumn(QStringLiteral("SELECIONADO")),
                          GridColumn::of(QStringLiteral("Etiqueta"), QStringLiteral("ID")).summary(Summary::Count, ",0"),
                          GridColumn::of(QStringLiteral("Peso"), QStringLiteral("PESO"))
                              .format(QStringLiteral(",0.000"))
                              .summary(Summary::Sum, QStringLiteral(",0.000"))});
        // The grid is attached while the query is still closed; the test opens it after the
        // selection list has been built on the grid.
        grid->setQuery(query.get());
    }
    void TearDown() override
    {
        // Google Test calls TearDown even when SetUp returned early, so the grid may be null.
        // Otherwise it must let go of the query before the query is destroyed.
        if (grid)
            grid->setQuery(nullptr);
        // The query was built on the connection and the connection comes from the scratch
        // database, so they are released in that order.
        query.reset();
        grid.reset();
        db.reset();
        scratch.reset();
    }
    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<DataGrid> grid;
};

TEST_P(NotationOfAList, CellsFootersTotalsAndSheetFormatsReadTheSameEverywhere)
{
    QLabel quantidade(QStringLiteral("0,00")), peso(QStringLiteral("0,000"));
    // The labels pair with the last two column names: quantidade totals ID and peso totals PESO.
    ui::ListaSelecao lista(grid.get(), {&quantidade, &peso},
                           {QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("PESO")});
    query->open();
    const QAbstractItemModel *model = grid->view()->model();
    EXPECT_EQ(model->index(0, grid->columnIndex(QStringLiteral("PESO"))).data().toString(), QStringLiteral("19,084"));
    EXPECT_EQ(model->index(1, grid->columnIndex(QStringLiteral("PESO"))).data().toString(),
              QStringLiteral("9.840,916"));
    // The footer adds up every row, ticked or not, whereas the labels count only ticked ones and
    // still show zero after the query opens.
    EXPECT_EQ(grid->footerText(QStringLiteral("PESO")), QStringLiteral("9.860,000"));
    // The totals read alike before and after the first search and after a tick.
    EXPECT_EQ(quantidade.text(), QStringLiteral("0,00"));
    EXPECT_EQ(peso.text(), QStringLiteral("0,000"));
    // Ticking both rows makes quantidade the sum of the IDs, 1 + 2 = 3,00, and not a count of two;
    // peso then agrees with the footer.
    lista.Marcar(true);
    EXPECT_EQ(quantidade.text(), QStringLiteral("3,00"));
    EXPECT_EQ(peso.text(), QStringLiteral("9.860,000"));
    // A sheet gets the format in its own notation, the value as a number.
    EXPECT_EQ(ui::NumberFormat::parse(QStringLiteral(",0.000")).spreadsheetPattern(), QStringLiteral("#,##0.000"));
}

QC_INSTANTIATE_ENGINES(NotationOfAList);

} // namespace
