/*
 * Tests the older search dialog, where the caller's statement carries the :WordSearch parameter
 * itself, and the title-click sorting of its grid. The caller sets the statement, result field and
 * search bar on the shared dialog, and only then calls Open; scripts given to whenShown act while
 * it is up. A search changes just the bound value and reopens the query, whereas a sort rewrites
 * the statement and must keep that value. The second fixture exercises the sorting function on a
 * bare grid and query, including the way back after a failure.
 */
#include "DialogFixture.h"

#include "lookup/dialogs/SearchGrid.h"
#include "lookup/dialogs/TF_PesquisaGlobal.h"
#include "support/Screenshots.h"
#include "ui/SilentAbort.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

using namespace orbex;
using lookup::F_PesquisaGlobal;

namespace {

// The column is upper-cased here by the caller, and the dialog upper-cases the typed text to
// match.
const QString Searchable = test::ItemStatement + QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch");

class PesquisaGlobal : public test::SearchDialogTest {
protected:
    // Inside the scripts the lambda's parameter of the same name hides this method, so they see a
    // plain QDialog.
    lookup::TF_PesquisaGlobal &dialog() { return *F_PesquisaGlobal(); }
    db::Query &query() { return dialog().Query; }

    QVariant open(const QString &statement, bool wordSearch, int resultField = 1)
    {
        // Open takes no arguments, so everything it depends on is set first; WordSearch decides
        // whether the search bar is shown.
        query().setText(statement);
        dialog().ResultField = resultField;
        dialog().WordSearch = wordSearch;
        return dialog().Open();
    }
};

TEST_P(PesquisaGlobal, SearchesWithTheWordSearchParameterInTheChosenMode)
{
    whenShown([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Modo de Pesquisa:"));
        EXPECT_TRUE(child<QRadioButton>(dialog, "RadioConteudo")->isChecked());
        EXPECT_EQ(child<QToolButton>(dialog, "B_Pesquisa")->text(), QStringLiteral("&Pesquisar"));
        EXPECT_EQ(child<QLineEdit>(dialog, "Word_Search")->text(), QString());
        EXPECT_EQ(query().rowCount(), 8);   // every row at first
        test::saveScreenshot(&dialog, QStringLiteral("TF_PesquisaGlobal"));

        // Trimmed, upper-cased and wrapped for the default mode, " bat " is bound as "%BAT%" and
        // finds Batata and Batata doce.
        type(QStringLiteral(" bat "));
        press(Qt::Key_Return);
        EXPECT_EQ(query().param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%BAT%"));
        EXPECT_EQ(query().rowCount(), 2);
        // This mode puts the wildcard only in front: "%DOCE" keeps names that end with the word.
        // The click changes the mode, and the search that follows applies it.
        child<QRadioButton>(dialog, "RadioFinalizado")->click();
        child<QLineEdit>(dialog, "Word_Search")->setFocus();
        child<QLineEdit>(dialog, "Word_Search")->selectAll();
        type(QStringLiteral("doce"));
        press(Qt::Key_Return);
        EXPECT_EQ(query().param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%DOCE"));
        ASSERT_EQ(query().rowCount(), 1);
        EXPECT_TRUE(dialog.isVisible());   // no automatic OK
        press(Qt::Key_Return);             // the focus is in the grid: confirms
    });
    EXPECT_EQ(open(Searchable, true, 2), QStringLiteral("Batata doce"));
    // The chosen row's fields stay available after closing, counted from 1. The statement has two
    // columns, so 0 and 3 are both out of range.
    EXPECT_EQ(dialog().GetResults(1), 3);
    EXPECT_EQ(dialog().GetResults(2), QStringLiteral("Batata doce"));
    EXPECT_THROW(dialog().GetResults(3), std::out_of_range);
    EXPECT_THROW(dialog().GetResults(0), std::out_of_range);
}

TEST_P(PesquisaGlobal, StartsWithInitialsWhenAskedAndClearsTheTextForTheNextUse)
{
    whenShown([&](QDialog &dialog) {
        child<QRadioButton>(dialog, "RadioIniciado")->click();
        child<QLineEdit>(dialog, "Word_Search")->setFocus();
        type(QStringLiteral("c"));
        press(Qt::Key_F3);
        EXPECT_EQ(query().param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("C%"));
        EXPECT_EQ(column(query(), 1), QStringList{QStringLiteral("Cenoura")});
        press(Qt::Key_Escape);
    });
    EXPECT_FALSE(open(Searchable, true).isValid());
    // A cancel leaves no values behind, so GetResults cannot serve those of an earlier choice.
    EXPECT_TRUE(dialog().Results.isEmpty());
    whenShown([&](QDialog &dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "Word_Search")->text(), QString());
        // The bound value is reset along with the text; with "C%" still in place only Cenoura
        // would be listed.
        EXPECT_EQ(query().rowCount(), 8);
    });
    open(Searchable, true);
}

TEST_P(PesquisaGlobal, WithoutTheBarTheStatementNeedsNoParameter)
{
    whenShown([&](QDialog &dialog) {
        EXPECT_FALSE(child<QWidget>(dialog, "Panel1")->isVisible());
        EXPECT_FALSE(child<QAction>(dialog, "Pesquisar1")->isEnabled());
        EXPECT_EQ(focused(), child<ui::DataGrid>(dialog, "DBGrid1")->view());
        // Rows count from 0, so this is the second one, code 2 in the statement's own order.
        child<ui::DataGrid>(dialog, "DBGrid1")->setCurrentRow(1);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(open(test::ItemStatement + QStringLiteral(" ORDER BY ID"), false), 2);
}

TEST_P(PesquisaGlobal, TitleClicksSortOnTheServerAlternatingAndKeepTheFilter)
{
    whenShown([&](QDialog &dialog) {
        auto *grid = child<ui::DataGrid>(dialog, "DBGrid1");
        type(QStringLiteral("a"));
        press(Qt::Key_F3);
        // Six of the eight names contain the letter, which lets the lists below show a lost filter
        // as extra rows.
        const int filtered = query().rowCount();
        EXPECT_LT(filtered, 8);
        clickTitle(*grid, QStringLiteral("Código"));
        EXPECT_EQ(column(query(), 0), (QStringList{"1", "2", "3", "4", "5", "12"}));
        // Each click on the same title turns the direction round, so the third one is ascending
        // again.
        clickTitle(*grid, QStringLiteral("Código"));
        EXPECT_EQ(column(query(), 0), (QStringList{"12", "5", "4", "3", "2", "1"}));
        clickTitle(*grid, QStringLiteral("Código"));
        EXPECT_EQ(column(query(), 0), (QStringList{"1", "2", "3", "4", "5", "12"}));
        EXPECT_EQ(query().param(QStringLiteral("WordSearch")).value().toString(), QStringLiteral("%A%"));
        EXPECT_TRUE(messages.messages().isEmpty());
    });
    open(Searchable, true);
}

class OrdenaGridPorColuna : public test::SearchDialogTest {
protected:
    void SetUp() override
    {
        test::SearchDialogTest::SetUp();
        // A skip or failure in the base SetUp only leaves that function, so without this check the
        // lines below would go on to use a database that may not be there.
        if (IsSkipped() || HasFailure())
            return;
        query = std::make_unique<db::Query>(server->db.get());
        grid.setQuery(query.get());
        // The order must come from the statement rather than from the grid, since the rewritten
        // SQL is what is being tested.
        grid.setClientSort(false);
    }
    void TearDown() override
    {
        // The grid lives longer than the query, so it lets go of it first; the query in turn goes
        // before the base class takes down its database.
        grid.setQuery(nullptr);
        query.reset();
        test::SearchDialogTest::TearDown();
    }

    std::unique_ptr<db::Query> query;
    ui::DataGrid grid;
};

TEST_P(OrdenaGridPorColuna, AFailingSortShowsErroNoFiltroAndRestoresTheStatement)
{
    // "where" inside a column name cuts the statement in the wrong place.
    const QString statement =
        QStringLiteral("SELECT ID AS \"Código\", NOME AS \"Somewhere\" FROM ITEM WHERE ID > :MINIMO");
    query->setText(statement);
    query->param(QStringLiteral("MINIMO")).setAsInteger(5);
    query->open();
    // The qualification is needed because the fixture class has the same name and would be found
    // first. The sort cuts at the "where" within "Somewhere", the broken text fails to open, and
    // SilentAbort follows the message already shown.
    EXPECT_THROW(lookup::OrdenaGridPorColuna(grid, grid.columnIndex(QStringLiteral("Código"))), ui::SilentAbort);
    EXPECT_EQ(messages.messages(),
              (QList<ui::ScriptedMessages::Message>{{ui::MessageKind::Error, QStringLiteral("Erro no filtro!")}}));
    EXPECT_EQ(query->text(), statement);
    ASSERT_TRUE(query->isOpen());
    // The parameter kept its value 5 through the failed attempt: codes 6, 7 and 12 are above it.
    EXPECT_EQ(query->rowCount(), 3);
}

TEST_P(OrdenaGridPorColuna, AGridWithoutAQueryIsLeftAlone)
{
    ui::DataGrid empty;
    EXPECT_NO_THROW(lookup::OrdenaGridPorColuna(empty, 0));
}

QC_INSTANTIATE_ENGINES(PesquisaGlobal);
QC_INSTANTIATE_ENGINES(OrdenaGridPorColuna);

} // namespace
