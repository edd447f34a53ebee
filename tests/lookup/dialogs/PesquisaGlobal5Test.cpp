/*
 * Drives the F_PesquisaGlobal5 search dialog, and in one test F_PesquisaGlobal2, with key presses
 * and clicks, checking what the user sees, the SQL behind the list and the value handed back. A
 * test first gives whenShown a script, then calls Open, which runs the script with the dialog up
 * and returns the chosen field, or an invalid QVariant after a cancel. The order matters, since
 * Open returns only once the dialog is done. Scripts read the dialog's own Query to see row
 * counts, lines and bound values. Search text and case choice survive in the dialog between uses,
 * so tests that open it repeatedly clear the field.
 */
#include "DialogFixture.h"

#include "lookup/dialogs/TF_PesquisaGlobal2.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "support/Screenshots.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <tuple>

using namespace orbex;
using lookup::F_PesquisaGlobal2;
using lookup::F_PesquisaGlobal5;
using lookup::pgSingle;
using lookup::pgWordSearch;

namespace {

// Operator numbers count from 1 in list order, while a combo box index counts from 0, so selecting
// one directly takes the number minus 1: Igual5 - 1 is 3, the place of "=".
constexpr int Contendo5 = 3;   // "Contendo" in variant 5's list
constexpr int Igual5 = 4;      // "="
constexpr int Menor5 = 5;      // "<"

class PesquisaGlobal5 : public test::SearchDialogTest {
protected:
    // The lookup of every code field: result "Código", search "Descrição".
    QVariant openItems(int defaultOperator = Contendo5, const QString &orderField = {},
                       const QString &statement = test::ItemStatement, int defaultField = 2)
    {
        // The field numbers are 1-based too: result field 1 returns the code and default field 2
        // preselects the description for searching.
        return F_PesquisaGlobal5()->Open(statement, 1, defaultField, defaultOperator, pgWordSearch, orderField);
    }

    db::Query &query() { return F_PesquisaGlobal5()->Query; }
    // Asks the dialog for the parameter name instead of fixing it here, because the name changes
    // when the caller's statement already uses it.
    QString searchValue() { return query().param(F_PesquisaGlobal5()->searchParamName()).value().toString(); }
};

TEST_P(PesquisaGlobal5, TheDialogCarriesItsNamesTextsAndKeys)
{
    whenShown([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_EQ(child<QToolButton>(dialog, "B_OK")->text(), QStringLiteral("&OK"));
        EXPECT_EQ(child<QToolButton>(dialog, "B_Cancela")->text(), QStringLiteral("&Cancela"));
        auto *localiza = child<QToolButton>(dialog, "B_Localiza");
        EXPECT_EQ(localiza->text(), QStringLiteral("&Localizar"));
        EXPECT_EQ(localiza->toolTip(), QStringLiteral("Localiza um registro"));
        EXPECT_FALSE(child<QToolButton>(dialog, "B_Tabela")->isVisible());
        EXPECT_TRUE(child<QRadioButton>(dialog, "RadioMaiuscula")->isChecked());
        EXPECT_EQ(child<QRadioButton>(dialog, "RadioMinuscula")->text(), QStringLiteral("Mi&núsculas"));
        EXPECT_EQ(child<QRadioButton>(dialog, "RadioIdentico")->text(), QStringLiteral("&Idêntico"));
        QStringList operators;
        auto *combo2 = child<QComboBox>(dialog, "ComboBox2");
        for (int i = 0; i < combo2->count(); ++i)
            operators << combo2->itemText(i);
        EXPECT_EQ(operators, (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
        EXPECT_EQ(combo2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->currentText(), QStringLiteral("Descrição"));
        QStringList menu1;
        for (QAction *action : child<QMenu>(dialog, "PopupMenu1")->actions())
            menu1 << action->text() + QLatin1Char('|') + action->shortcut().toString();
        EXPECT_EQ(menu1, (QStringList{"&Localizar|F3", "OK|Return", "Cancela|Esc"}));
        const QList<QAction *> menu2 = child<QMenu>(dialog, "PopupMenu2")->actions();
        ASSERT_EQ(menu2.size(), 1);
        EXPECT_EQ(menu2.first()->text() + QLatin1Char('|') + menu2.first()->shortcut().toString(),
                  QStringLiteral("Localizar|Return"));
        // The search field has the focus; the search button waits for text.
        EXPECT_EQ(focused(), child<QLineEdit>(dialog, "Word_Search"));
        EXPECT_FALSE(localiza->isEnabled());
        // Typing goes to whatever holds the focus, so this works only because the search field was
        // given it on opening.
        type(QStringLiteral("bat"));
        EXPECT_TRUE(localiza->isEnabled());
        test::saveScreenshot(&dialog, QStringLiteral("TF_PesquisaGlobal5"));
    });
    openItems();
}

// One typed text and its outcome; an invalid result stands for nothing chosen.
struct SearchCase {
    const char *typed;
    int rows;          // rows after the search
    bool closes;       // confirmed at once
    QVariant result;
};

TEST_P(PesquisaGlobal5, EnterInTheSearchFieldConfirmsASingleRowOnlyAndHandsTheKeysToTheList)
{
    // With operator "Contendo", "cenoura" leaves one row and returns its code 12 at once, "batata"
    // leaves codes 2 and 3 and needs a second confirmation, and "xyz" leaves an empty grid whose
    // confirmation gives an invalid value.
    for (const SearchCase &c : {SearchCase{"cenoura", 1, true, 12}, SearchCase{"batata", 2, false, 3},
                                SearchCase{"xyz", 0, false, {}}}) {
        SCOPED_TRACE(c.typed);
        bool stayedOpen = false;
        whenShown([&](QDialog &dialog) {
            type(QString::fromUtf8(c.typed));
            press(Qt::Key_Return);
            // A single hit has already confirmed the dialog, so there is no open list left to
            // inspect.
            if (c.closes)
                return;
            // Taken between the two Returns: the first one must only search, the second one
            // closes.
            stayedOpen = dialog.isVisible();
            EXPECT_EQ(query().rowCount(), c.rows);
            // The list has the keys, on its first row.
            EXPECT_EQ(focused(), child<ui::DataGrid>(dialog, "DBGrid1")->view());
            if (c.rows > 1) {
                EXPECT_EQ(query().currentRow(), 0);
                test::saveScreenshot(&dialog, QStringLiteral("TF_PesquisaGlobal5-lista"));
                // From row 0 (Batata, code 2) to row 1 (Batata doce, code 3), which is why the
                // expected result of this case is 3 and not the first row's code.
                press(Qt::Key_Down);   // the highlight moves
                EXPECT_EQ(child<ui::DataGrid>(dialog, "DBGrid1")->currentRow(), 1);
            }
            press(Qt::Key_Return);   // OK on the row highlighted, or on the empty grid
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(openItems(), c.result);
        EXPECT_EQ(stayedOpen, !c.closes);
        // Open closes the query before returning, so callers must take the result from the return
        // value and not from the dataset.
        EXPECT_FALSE(query().isOpen());
        // The dialog keeps its text for the next use, so the field is emptied to start the next
        // case clean.
        F_PesquisaGlobal5()->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->clear();
    }
}

TEST_P(PesquisaGlobal5, CancelAndEscapeReturnNull)
{
    whenShown([&](QDialog &dialog) { press(Qt::Key_Escape); });
    EXPECT_FALSE(openItems().isValid());
    whenShown([&](QDialog &dialog) { child<QToolButton>(dialog, "B_Cancela")->click(); });
    EXPECT_FALSE(openItems().isValid());
}

TEST_P(PesquisaGlobal5, EnterInTheGridAndADoubleClickConfirmTheCurrentRow)
{
    whenShown([&](QDialog &dialog) {
        auto *grid = child<ui::DataGrid>(dialog, "DBGrid1");
        grid->setFocus();
        // Rows count from 0. Ordered by "Código", the last of the eight rows is code 12, so a
        // confirmation that ignored the current row would return 1 and fail.
        grid->setCurrentRow(query().rowCount() - 1);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(openItems(Contendo5, QStringLiteral("Código")), 12);
    whenShown([&](QDialog &dialog) {
        QTableView *view = child<ui::DataGrid>(dialog, "DBGrid1")->view();
        // Second row, second column: the click lands on a description, yet the result is the code
        // 2, because the result field decides the column and the click only the row.
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());   // a double click starts as a click
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(openItems(Contendo5, QStringLiteral("Código")), 2);
}

// The first search leaves two rows and keeps the dialog open. The second leaves one, and F3
// confirms a single row just as Return does, so the script needs no further key.
TEST_P(PesquisaGlobal5, ASecondSearchReplacesTheFilter)
{
    whenShown([&](QDialog &dialog) {
        type(QStringLiteral("batata"));
        press(Qt::Key_Return);
        ASSERT_EQ(query().rowCount(), 2);
        child<QLineEdit>(dialog, "Word_Search")->setFocus();   // back to the search field, as the user goes
        child<QLineEdit>(dialog, "Word_Search")->selectAll();
        type(QStringLiteral("alface"));
        press(Qt::Key_F3);
    });
    EXPECT_EQ(openItems(), 1);
    // The statement's lines stay readable after closing. Exactly one may begin with WHERE: two
    // would mean the second filter was added to the first instead of taking its place.
    EXPECT_EQ(query().sql().filter(QRegularExpression(QStringLiteral("^WHERE "))).size(), 1);
}

TEST_P(PesquisaGlobal5, SortingThenSearchingKeepsTheSortAndSearchingThenSortingKeepsTheFilter)
{
    whenShown([&](QDialog &dialog) {
        auto *grid = child<ui::DataGrid>(dialog, "DBGrid1");
        auto *word = child<QLineEdit>(dialog, "Word_Search");
        // Sorts before any search, so the ORDER BY has to survive the statement being rewritten by
        // the following F3.
        clickTitle(*grid, QStringLiteral("Descrição"));
        word->setFocus();   // the click took it to the grid
        type(QStringLiteral("a"));
        press(Qt::Key_F3);
        QStringList names = column(query(), 1);
        // Requires at least three names, since a comparison with a sorted copy would say little
        // about a list of one or none.
        EXPECT_GT(names.size(), 2);
        QStringList sorted = names;
        sorted.sort();
        EXPECT_EQ(names, sorted);

        word->selectAll();
        type(QStringLiteral("batata"));
        press(Qt::Key_F3);
        // Now the other direction: a sort rewrites the order and must leave the "batata" filter,
        // so only codes 2 and 3 may appear.
        clickTitle(*grid, QStringLiteral("Código"));
        EXPECT_EQ(column(query(), 0), (QStringList{"2", "3"}));
        clickTitle(*grid, QStringLiteral("Descrição"));
        EXPECT_EQ(column(query(), 1), (QStringList{"Batata", "Batata doce"}));
    });
    // The caller's own order (descending) is overridden by the title click.
    openItems(Contendo5, {}, test::ItemStatement + QStringLiteral(" ORDER BY ID DESC"));
}

TEST_P(PesquisaGlobal5, TheHourglassShowsWhileSearchingAndSorting)
{
    // One cursor shape for each opening of the query, in the order in which they happen.
    QList<Qt::CursorShape> shapes;
    // Connected before Open, because the first entry comes from the opening that Open itself does.
    // A missing override cursor is recorded as the plain arrow.
    const auto watching = QObject::connect(&query(), &db::Query::afterOpen, [&] {
        shapes << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    whenShown([&](QDialog &dialog) {
        press(Qt::Key_F3);
        clickTitle(*child<ui::DataGrid>(dialog, "DBGrid1"), QStringLiteral("Código"));
    });
    openItems();
    // The lambda writes to a local list by reference, so the connection must not outlive this
    // test.
    QObject::disconnect(watching);
    // The three openings are the initial one without an hourglass, the F3 search and the title
    // click. The last two show that the wait cursor is still set when afterOpen fires.
    EXPECT_EQ(shapes, (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::WaitCursor, Qt::WaitCursor}));
    // A null override means each cursor that was set was also restored; one left over would keep
    // the hourglass on the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(PesquisaGlobal5, ARowIdColumnIsNeitherShownNorOffered)
{
    whenShown([&](QDialog &dialog) {
        auto *grid = child<ui::DataGrid>(dialog, "DBGrid1");
        auto *columns = child<QComboBox>(dialog, "ComboBox1");
        QStringList offered;
        for (int i = 0; i < columns->count(); ++i)
            offered << columns->itemText(i);
        EXPECT_EQ(offered, (QStringList{"Código", "Descrição"}));
        // Field 3 of the statement is item 1 of this list: the hidden column shifts the positions,
        // so the dialog cannot use the field number as an index directly.
        EXPECT_EQ(columns->currentText(), QStringLiteral("Descrição"));
        EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("rowid")));
        type(QStringLiteral("a"));
        press(Qt::Key_F3);
        // Checked again after the search and after the sort, since each reopens the query and
        // could bring the hidden column back.
        EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("rowid")));
        clickTitle(*grid, QStringLiteral("Código"));
        EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("rowid")));
        EXPECT_TRUE(grid->isColumnVisible(QStringLiteral("Código")));
        // In the search field Return would search again; in the grid it confirms the current row.
        grid->setFocus();
        press(Qt::Key_Return);
    });
    // DefaultField 3 and ResultField 2 count the hidden column too.
    const QVariant chosen = F_PesquisaGlobal5()->Open(
        QStringLiteral("SELECT ID AS \"rowid\", ID AS \"Código\", NOME AS \"Descrição\" FROM ITEM"), 2, 3, Contendo5,
        pgWordSearch, {});
    EXPECT_EQ(chosen, 1);
}

TEST_P(PesquisaGlobal5, TypedValuesAreBoundNeverWrittenIntoTheStatement)
{
    whenShown([&](QDialog &dialog) {
        // With the text sent as typed, the check below can look for exactly the typed characters
        // in the statement; a case change could hide a pasted value from it.
        child<QRadioButton>(dialog, "RadioIdentico")->click();
        auto *word = child<QLineEdit>(dialog, "Word_Search");
        word->setFocus();
        // Neither text may leave exactly one row, or F3 would confirm and end the script early.
        for (const char *typed : {"100%", "x' OR '1'='1"}) {
            word->selectAll();
            type(QString::fromUtf8(typed));
            press(Qt::Key_F3);
            EXPECT_FALSE(query().text().contains(QString::fromUtf8(typed)));
        }
        // '%' is LIKE's wildcard in the bound value too.
        word->selectAll();
        type(QStringLiteral("100%"));
        press(Qt::Key_F3);
        // The pattern becomes "%100%%", so the typed sign matches any ending, and two descriptions
        // contain "100".
        EXPECT_EQ(column(query(), 1).size(), 2);
        word->selectAll();
        type(QStringLiteral("D'água"));
        press(Qt::Key_Return);   // the one row: confirmed
    });
    EXPECT_EQ(openItems(), 4);
    // No message means that the apostrophes in the typed texts never broke the statement.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PesquisaGlobal5, CapitalsSendAnAccentedLetterUnchanged)
{
    whenShown([&](QDialog &dialog) {
        // The outer spaces are trimmed and the inner one is kept. Upper case touches only ASCII
        // letters, so "Ãé x" becomes "Ãé X", and the wildcards of "Contendo" go around it.
        type(QStringLiteral("  Ãé x  "));
        press(Qt::Key_F3);
        EXPECT_EQ(searchValue(), QStringLiteral("%Ãé X%"));
        EXPECT_TRUE(query().text().contains(QStringLiteral("Upper(\"Descrição\")")));
        // The case choice acts on the next search, not at once. It changes the bound value and the
        // function around the column together, since a lower-case value would not match an
        // upper-cased column.
        child<QRadioButton>(dialog, "RadioMinuscula")->click();
        press(Qt::Key_F3);
        EXPECT_EQ(searchValue(), QStringLiteral("%Ãé x%"));
        EXPECT_TRUE(query().text().contains(QStringLiteral("Lower(\"Descrição\")")));
        press(Qt::Key_Escape);
    });
    openItems();
}

// The first use sets four things and cancels. The second finds the text and the radio button as
// they were, but neither the grid's column filter nor the title sort.
TEST_P(PesquisaGlobal5, TheSearchTextAndCaseChoiceStayForTheNextUseFiltersAndSortsDoNot)
{
    whenShown([&](QDialog &dialog) {
        auto *grid = child<ui::DataGrid>(dialog, "DBGrid1");
        grid->setColumnFilter(QStringLiteral("Descrição"), {QStringLiteral("Batata")});
        clickTitle(*grid, QStringLiteral("Descrição"));
        child<QLineEdit>(dialog, "Word_Search")->setFocus();
        child<QRadioButton>(dialog, "RadioIdentico")->click();
        type(QStringLiteral("Bat"));
        press(Qt::Key_Escape);
    });
    openItems();
    whenShown([&](QDialog &dialog) {
        auto *word = child<QLineEdit>(dialog, "Word_Search");
        EXPECT_EQ(focused(), word);
        // The kept text comes back selected, so that typing replaces it instead of adding to it.
        EXPECT_EQ(word->selectedText(), QStringLiteral("Bat"));
        EXPECT_TRUE(child<QRadioButton>(dialog, "RadioIdentico")->isChecked());
        // A new use starts without the earlier filter and sort.
        EXPECT_EQ(query().rowCount(), 8);
        EXPECT_FALSE(child<ui::DataGrid>(dialog, "DBGrid1")->hasFilter());
        EXPECT_TRUE(query().sql().filter(QRegularExpression(QStringLiteral("^ORDER BY "))).isEmpty());
    });
    openItems();
}

TEST_P(PesquisaGlobal5, F3SearchesAlsoWithAnEmptyField)
{
    whenShown([&](QDialog &dialog) {
        // The button is disabled while the field is empty, but the key is not tied to that. An
        // empty "Contendo" gives "%%", which every description matches.
        press(Qt::Key_F3);
        EXPECT_EQ(query().rowCount(), 8);
        EXPECT_EQ(searchValue(), QStringLiteral("%%"));
    });
    openItems();
}

TEST_P(PesquisaGlobal5, ANumericColumnComparesWithTheTypedNumber)
{
    whenShown([&](QDialog &dialog) {
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);   // "Código"
        type(QStringLiteral("1"));
        press(Qt::Key_F3);
        // "Contendo" looks for the digit in the number's text, so 1 and 12 both match; two rows
        // also keep the dialog open for the next step.
        EXPECT_EQ(column(query(), 0), (QStringList{"1", "12"}));   // "Contendo": in its text
        child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(Igual5 - 1);
        child<QLineEdit>(dialog, "Word_Search")->selectAll();
        type(QStringLiteral("12"));
        // With "=" the value is compared as a number: only 12 is left, and the single row confirms
        // itself.
        press(Qt::Key_F3);
    });
    EXPECT_EQ(openItems(Contendo5, QStringLiteral("Código")), 12);
}

// A column without a declared type gives the dialog no type from the table, so it must still
// choose a numeric comparison. Compared as text, "12" would sort before "3" and wrongly join the
// rows below 3.
TEST_P(PesquisaGlobal5, ANumberComparesAsANumberAlsoInAComputedColumn)
{
    // The company lists' shape: an extra row 0 joined by UNION, a column
    // without a declared type.
    const QString companies = QStringLiteral("SELECT 0 AS \"Código\", '<Todas>' AS \"Descrição\" UNION ALL "
                                             "SELECT ID, NOME FROM ITEM");
    whenShown([&](QDialog &dialog) {
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);   // "Código"
        child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(Menor5 - 1);
        type(QStringLiteral("3"));
        press(Qt::Key_F3);
        EXPECT_EQ(column(query(), 0), (QStringList{"0", "1", "2"}));
        child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(Igual5 - 1);
        child<QLineEdit>(dialog, "Word_Search")->selectAll();
        type(QStringLiteral("12"));
        press(Qt::Key_F3);
    });
    EXPECT_EQ(openItems(Contendo5, QStringLiteral("Código"), companies), 12);
}

// LIKE uses the backslash as its escape character, so a typed one has to be doubled in the bound
// value. Undoubled, "C:\%" would look for a literal percent sign, and a pattern ending in a lone
// backslash is an error in PostgreSQL.
TEST_P(PesquisaGlobal5, ABackslashTypedIsACharacterLikeAnyOther)
{
    server->db->executeDirect(QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (20, 'C:\\PASTA'), (21, 'FIM\\')"));
    // Operator 1 is "Iniciado" and finds the row that begins with the text; operator 2 is
    // "Finalizado" and finds the one that ends with it.
    for (const auto &[defaultOperator, typed, code] : {std::tuple{1, "c:\\", 20}, std::tuple{2, "fim\\", 21}}) {
        whenShown([&](QDialog &) {
            type(QString::fromLatin1(typed));
            press(Qt::Key_Return);   // the one row: confirmed
        });
        EXPECT_EQ(openItems(defaultOperator), code) << typed;
        F_PesquisaGlobal5()->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->clear();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// The statement is placed inside a derived table, where a semicolon would end the SQL before the
// closing parenthesis. The trailing comment may stay, because the parenthesis follows on a line of
// its own. The expected 12 is the first row in the caller's descending order.
TEST_P(PesquisaGlobal5, ACallersFinalSemicolonIsLeftOff)
{
    whenShown([&](QDialog &dialog) {
        child<ui::DataGrid>(dialog, "DBGrid1")->setFocus();
        press(Qt::Key_Return);
    });
    EXPECT_EQ(openItems(Contendo5, {}, test::ItemStatement + QStringLiteral(" ORDER BY ID DESC; -- fim")), 12);
}

TEST_P(PesquisaGlobal5, AValueTheServerCannotConvertFailsWithTheDialogOpen)
{
    whenShown([&](QDialog &dialog) {
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);   // "Código"
        child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(Igual5 - 1);
        type(QStringLiteral("abc"));
        press(Qt::Key_Return);
        // No row confirms itself here, so the dialog is open on both engines; they differ only in
        // whether the query failed or came back empty.
        EXPECT_TRUE(dialog.isVisible());
        if (isPostgres()) {
            // The error reaches the exception handler; the grid is closed.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages().first().kind, ui::MessageKind::Error);
            EXPECT_FALSE(query().isOpen());
        } else {
            // SQLite compares the text with the numbers: no row.
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_TRUE(query().isOpen());
            EXPECT_TRUE(query().isEmpty());
        }
        // OK without a current row, on a closed or an empty query, closes the dialog and returns
        // an invalid value instead of failing.
        child<QToolButton>(dialog, "B_OK")->click();
    });
    EXPECT_FALSE(openItems().isValid());
}

TEST_P(PesquisaGlobal5, TheCallersParametersKeepTheirValuesThroughSearchAndSort)
{
    // The caller's statement uses the name the search would take.
    const QString statement = test::ItemStatement + QStringLiteral(" WHERE ID >= :PESQUISA");
    // The text goes in first because it creates the parameter that the next line fills. Open is
    // then given the same statement and must not lose the value.
    query().setText(statement);
    query().param(QStringLiteral("PESQUISA")).setAsInteger(3);
    whenShown([&](QDialog &dialog) {
        // Codes 3, 4, 5, 6, 7 and 12 pass the caller's own condition.
        EXPECT_EQ(query().rowCount(), 6);
        EXPECT_NE(F_PesquisaGlobal5()->searchParamName(), QStringLiteral("PESQUISA"));
        type(QStringLiteral("o"));
        press(Qt::Key_F3);
        EXPECT_EQ(column(query(), 0), (QStringList{"3", "5", "6", "7", "12"}));
        clickTitle(*child<ui::DataGrid>(dialog, "DBGrid1"), QStringLiteral("Descrição"));
        // The same five rows in description order, so filter, sort and the caller's limit of 3 all
        // hold at once.
        EXPECT_EQ(column(query(), 0), (QStringList{"7", "6", "3", "12", "5"}));
        EXPECT_EQ(query().param(QStringLiteral("PESQUISA")).value().toInt(), 3);
    });
    openItems(Contendo5, QStringLiteral("Código"), statement);
}

// In pgSingle mode the dialog is a plain list. Return confirms the first row, and result field 2
// makes the outcome its description, "100 puro", which is first in the requested order.
TEST_P(PesquisaGlobal5, TheListAloneHidesTheSearchBar)
{
    whenShown([&](QDialog &dialog) {
        EXPECT_FALSE(child<QWidget>(dialog, "Panel1")->isVisible());
        EXPECT_FALSE(child<QToolButton>(dialog, "B_Localiza")->isVisible());
        EXPECT_EQ(F_PesquisaGlobal5()->tag(), 0);
        EXPECT_EQ(focused(), child<ui::DataGrid>(dialog, "DBGrid1")->view());
        press(Qt::Key_F3);   // nothing to search with
        EXPECT_TRUE(query().sql().filter(QRegularExpression(QStringLiteral("^WHERE "))).isEmpty());
        press(Qt::Key_Return);
    });
    EXPECT_EQ(F_PesquisaGlobal5()->Open(test::ItemStatement, 2, 2, 3, pgSingle, QStringLiteral("Descrição")),
              QStringLiteral("100 puro"));
}

// The query is opened before the window is shown, so the error goes to the caller of Open, who
// must be ready to catch it.
TEST_P(PesquisaGlobal5, AFaultyStatementFailsBeforeTheDialogShows)
{
    EXPECT_THROW(F_PesquisaGlobal5()->Open(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), 1, 1, 1, pgWordSearch, {}),
                 std::exception);
    EXPECT_FALSE(F_PesquisaGlobal5()->isVisible());
}

// Here operator 1 is "Contendo", not "Iniciado", so an operator number cannot be carried from one
// variant to the other.
TEST_P(PesquisaGlobal5, VariantTwoListsContendoFirstAndNeverConfirmsByItself)
{
    whenShown([&](QDialog &dialog) {
        auto *combo2 = child<QComboBox>(dialog, "ComboBox2");
        EXPECT_EQ(combo2->itemText(0), QStringLiteral("Contendo"));
        EXPECT_EQ(combo2->itemText(2), QStringLiteral("Finalizado"));
        EXPECT_EQ(combo2->currentText(), QStringLiteral("Contendo"));
        auto *pesquisa = child<QToolButton>(dialog, "B_Pesquisa");
        EXPECT_EQ(pesquisa->text(), QStringLiteral("&Pesquisar"));
        // Enabled with an empty field, unlike the search button of variant 5.
        EXPECT_TRUE(pesquisa->isEnabled());
        type(QStringLiteral("cenoura"));
        press(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(F_PesquisaGlobal2()->Query.rowCount(), 1);
        test::saveScreenshot(&dialog, QStringLiteral("TF_PesquisaGlobal2"));
        press(Qt::Key_Return);   // the focus went to the grid: confirms
    });
    EXPECT_EQ(F_PesquisaGlobal2()->Open(test::ItemStatement, 1, 2, 1, pgWordSearch), 12);
}

// The TEST_P bodies run only through an instantiation. Where the engines behave differently, a
// test branches on isPostgres().
QC_INSTANTIATE_ENGINES(PesquisaGlobal5);

} // namespace
