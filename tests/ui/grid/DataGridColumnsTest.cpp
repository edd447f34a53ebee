// The grid as users of data tools expect it: frozen leading columns, typed
// column filters and their bar, fitted and remembered columns, copy and the
// selection figures.

#include "GridTable.h"
#include "support/Engines.h"
#include "support/Screenshots.h"
#include "ui/grid/DataGrid.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using orbex::db::Query;
using orbex::ui::ColumnKind;
using orbex::ui::DataGrid;
using orbex::ui::FilterCondition;
using orbex::ui::FilterKind;
using orbex::ui::GridColumn;
using orbex::ui::Summary;

namespace {

// Six labels with more columns than a narrow grid shows.
const char *const CreateTable =
    "CREATE TABLE ROTULO (MARCA INTEGER, CODIGO VARCHAR(10), DESCRICAO VARCHAR(60), ETIQUETA INTEGER, "
    "PESO NUMERIC(12,3), STATUS VARCHAR(20), CAMARA VARCHAR(30), PRODUCAO DATE, OBS VARCHAR(80))";
// The rows stand in ETIQUETA order, the order of the query, so entry n is row n in every
// expectation below. The gaps matter: row 3 has no CAMARA, row 4 has neither PESO nor PRODUCAO,
// and OBS is null in some rows and an empty string in row 5. Changing a value here changes the
// rows, sums and texts expected throughout.
const char *const Rows[] = {
    "INSERT INTO ROTULO VALUES (0, '101', 'Pernil suíno congelado', 5001, 12.5, 'Liberado', 'Câmara 1', '2024-03-05', NULL)",
    "INSERT INTO ROTULO VALUES (0, '102', 'Costela bovina', 5002, 20, 'Bloqueado', 'Câmara 2', '2024-03-06', 'ok')",
    "INSERT INTO ROTULO VALUES (0, '101', 'Pernil suíno congelado', 5003, 9.75, 'Liberado', 'Câmara 1', '2024-03-07', NULL)",
    "INSERT INTO ROTULO VALUES (0, '203', 'Suspeita de contaminação cruzada no lote', 5004, 1234.5, 'Bloqueado', NULL, '2024-03-07', 'ver laudo')",
    "INSERT INTO ROTULO VALUES (0, '102', 'Costela bovina', 5005, NULL, 'Liberado', 'Câmara 2', NULL, NULL)",
    "INSERT INTO ROTULO VALUES (0, '301', 'Alcatra', 6001, 15, 'Liberado', 'Câmara 3', '2024-03-10', '')",
};

// Declared in the order of the table's fields, so MARCA is column 0 and OBS column 8; the keyboard
// and freezing tests count on it. PRODUCAO is declared only 30 wide, too narrow for its title, to
// show that fitting widens it. ETIQUETA and PESO carry the footers, a count and a sum.
std::vector<GridColumn> labelColumns()
{
    return {
        GridColumn::tickColumn("MARCA"),
        GridColumn::of("Código", "CODIGO").withWidth(50),
        GridColumn::of("Descrição Produto", "DESCRICAO").withWidth(120),
        GridColumn::of("Etiqueta", "ETIQUETA").summary(Summary::Count, ",0"),
        GridColumn::of("Peso", "PESO").format(",0.000").summary(Summary::Sum, ",0.000"),
        GridColumn::of("Status", "STATUS").withWidth(90),
        GridColumn::of("Câmara", "CAMARA").withWidth(120),
        GridColumn::of("Data Produção", "PRODUCAO").format("dd/MM/yyyy").withWidth(30),
        GridColumn::of("Observação", "OBS").withWidth(150),
    };
}

// Fixture that fills the ROTULO table for each test and builds windows over it on demand. The
// query and the database connection come from the base class; the window is owned here and is
// opened by each test, after it has chosen how many columns to freeze.
class DataGridColumnsTest : public orbex::test::GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        // The base may skip or fail its own set-up, and then there may be no usable database to
        // fill.
        if (IsSkipped() || HasFatalFailure())
            return;
        fillTable(CreateTable, Rows, QStringLiteral("SELECT * FROM ROTULO ORDER BY ETIQUETA"));
    }

    void TearDown() override
    {
        // The window goes before the base class tears down, because its grid was given a bare
        // pointer to the query.
        window.reset();
        GridTableTest::TearDown();
    }

    // A window of the given name holding the grid "grade" over the open query.
    DataGrid *openWindow(int width = 520, const QString &name = QStringLiteral("JanelaRotulos"))
    {
        // Assigning the new window destroys the one held before, and with it every DataGrid
        // pointer taken from it. A test that needs two windows must move the first one out of the
        // way.
        window = std::make_unique<QWidget>();
        window->setObjectName(name);
        auto *layout = new QVBoxLayout(window.get());
        auto *g = new DataGrid(window.get());
        g->setObjectName(QStringLiteral("grade"));
        layout->addWidget(g);
        // Columns and the frozen count are in place before the query is attached, so the grid
        // already knows its layout when the data arrives.
        g->setColumns(labelColumns());
        g->setFrozenColumns(frozen);
        g->setQuery(query.get());
        // A query left open by an earlier window is used as it stands; a test that wants it opened
        // again closes it first.
        if (!query->isOpen())
            query->open();
        window->resize(width, 300);
        window->show();
        // EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return g;
    }
    // Closes before destroying, as a user would. The layout test relies on this path to have its
    // changes come back at the next opening.
    void closeWindow()
    {
        window->close();
        window.reset();
    }

    // Numbers of the query's rows in the order shown, which is why a test may pass them straight
    // to query->asFloat.
    std::vector<int> rows(DataGrid *g) const { return g->displayRows(); }
    QModelIndex cell(DataGrid *g, int displayRow, const QString &field) const
    {
        return g->view()->model()->index(displayRow, g->columnIndex(field));
    }
    // A point 8 pixels inside the right edge of the title and halfway down, where the filter
    // button takes the click. The position follows the scrolling, so the column must be in view
    // for the click to land.
    QPoint filterButton(DataGrid *g, const QString &field) const
    {
        QHeaderView *header = g->view()->horizontalHeader();
        const int c = g->columnIndex(field);
        return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) - 8, header->height() / 2);
    }
    // Opens the drop-down by a real click on the title. The popup is looked up again at every
    // call, and its parts should be too, as the tests do when they open it for another column.
    QWidget *openFilter(DataGrid *g, const QString &field)
    {
        QTest::mouseClick(g->view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, filterButton(g, field));
        auto *popup = g->findChild<QWidget *>("filterPopup");
        EXPECT_TRUE(popup && popup->isVisible());
        return popup;
    }
    // Reads the texts from the model, so entries that are scrolled out of sight count as well.
    static QStringList listed(QAbstractItemView *list)
    {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, 0).data().toString();
        return texts;
    }

    // How many leading columns openWindow freezes; set it before the call, as later changes do not
    // reach a grid already open.
    int frozen = 0;
    std::unique_ptr<QWidget> window;
};

TEST_P(DataGridColumnsTest, FrozenColumnsStayWhileTheRestScrollAndTheirFootersWithThem)
{
    frozen = 4;   // the tick, code, description and label number
    DataGrid *g = openWindow();
    auto *overlay = g->findChild<QTableView *>("frozenView");
    ASSERT_TRUE(overlay && overlay->isVisible());
    QHeaderView *header = g->view()->horizontalHeader();
    int frozenWidth = 0;
    for (int c = 0; c < 4; ++c)
        frozenWidth += header->sectionSize(c);
    EXPECT_EQ(overlay->width(), frozenWidth);
    auto *scroll = g->findChild<QScrollBar *>("horizontalScrollBar");
    ASSERT_TRUE(scroll && scroll->isVisible());

    // The footer under the frozen columns paints the same after scrolling;
    // the rest moves.
    auto *footer = g->findChild<QWidget *>("footer");
    ASSERT_TRUE(footer);
    // Taken while the grid is still at its left end, so the two pictures differ by the scrolling
    // alone.
    const QImage before = footer->grab().toImage();
    scroll->setValue(scroll->maximum());
    QApplication::processEvents();
    orbex::test::saveScreenshot(window.get(), QStringLiteral("DataGridColunasFixas"));
    const QImage after = footer->grab().toImage();
    // Where the cells begin, in the footer's own coordinates. The two widgets are brought together
    // through the window, which contains both. From there the frozen part runs for frozenWidth
    // pixels.
    const int x0 = footer->mapFrom(window.get(), g->view()->viewport()->mapTo(window.get(), QPoint(0, 0))).x();
    // Everything up to the end of the frozen columns must match pixel by pixel; the next check
    // makes sure that the scrolling did change the rest.
    EXPECT_EQ(before.copy(0, 0, x0 + frozenWidth, before.height()), after.copy(0, 0, x0 + frozenWidth, after.height()));
    EXPECT_NE(before, after);
    EXPECT_LT(header->sectionViewportPosition(1), 0);                            // scrolled away beneath
    EXPECT_EQ(overlay->horizontalHeader()->sectionViewportPosition(1), header->sectionSize(0));   // still in view
    EXPECT_EQ(overlay->model()->index(0, 2).data().toString(), QStringLiteral("Pernil suíno congelado"));

    // One grid to the keyboard: Left from the first scrolling column reaches
    // the frozen ones without scrolling; going back right brings the column
    // out from under them.
    g->view()->setFocus();
    // From OBS, column 8, five steps to the left pass 7, 6, 5 and 4 and end on column 3, ETIQUETA,
    // the last of the frozen ones.
    g->view()->selectionModel()->setCurrentIndex(cell(g, 1, "OBS"), QItemSelectionModel::ClearAndSelect);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(g->view(), Qt::Key_Left);
    EXPECT_EQ(g->view()->currentIndex().column(), g->columnIndex("ETIQUETA"));
    const int scrolled = scroll->value();
    QTest::keyClick(g->view(), Qt::Key_Left);
    EXPECT_EQ(g->view()->currentIndex().column(), g->columnIndex("DESCRICAO"));
    EXPECT_EQ(scroll->value(), scrolled);
    // Two steps from DESCRICAO: the first reaches ETIQUETA, still frozen, and the second PESO, the
    // first column that scrolls. It must start at or beyond frozenWidth, or it would lie hidden
    // under the overlay.
    QTest::keyClick(g->view(), Qt::Key_Right);
    QTest::keyClick(g->view(), Qt::Key_Right);
    EXPECT_GE(g->view()->columnViewportPosition(g->columnIndex("PESO")), frozenWidth);
    // Moving sideways keeps the row, and the query's current row agrees with the grid's.
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(query->currentRow(), 1);

    // A tick clicked in a frozen column is the row's tick.
    const QRect box = overlay->visualRect(cell(g, 2, "MARCA"));
    QTest::mouseClick(overlay->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(g->isTicked(2));

    // No column is dragged among the frozen ones.
    header->moveSection(header->visualIndex(g->columnIndex("STATUS")), 1);
    EXPECT_EQ(header->logicalIndex(1), 1);
    EXPECT_GE(header->visualIndex(g->columnIndex("STATUS")), 4);
}

// Each condition kind filters the rows and the footers and reads in words.
TEST_P(DataGridColumnsTest, TypedConditionsFilterRowsAndFootersAndReadInWords)
{
    DataGrid *g = openWindow();
    struct Case {
        const char *field;
        FilterKind kind;
        QVariant first, second;
        std::vector<int> rows;
        const char *words;
    };
    // Texts match whatever their case, accented letters included: "SUÍNO" finds "suíno". Bounds
    // belong to the range, so 10 to 20 keeps row 1 with its weight of exactly 20, and reversed
    // bounds give the same rows while the words keep the order given. Empty values pass no
    // comparison, so AtMost 12.5 leaves out row 4. The empty string in row 5 counts as blank.
    // Dates have wording of their own, "a partir de" and "até".
    const Case cases[] = {
        {"DESCRICAO", FilterKind::Contains, QString("SUÍNO"), {}, {0, 2}, "Descrição Produto contém \"SUÍNO\""},
        {"DESCRICAO", FilterKind::StartsWith, QString("cost"), {}, {1, 4}, "Descrição Produto começa com \"cost\""},
        {"STATUS", FilterKind::Equals, QString("liberado"), {}, {0, 2, 4, 5}, "Status igual a \"liberado\""},
        {"CAMARA", FilterKind::Blank, {}, {}, {3}, "Câmara vazio"},
        {"OBS", FilterKind::NotBlank, {}, {}, {1, 3}, "Observação não vazio"},
        {"PESO", FilterKind::Equals, 12.5, {}, {0}, "Peso igual a 12,500"},
        {"PESO", FilterKind::AtLeast, 15.0, {}, {1, 3, 5}, "Peso maior ou igual a 15,000"},
        {"PESO", FilterKind::AtMost, 12.5, {}, {0, 2}, "Peso menor ou igual a 12,500"},
        {"PESO", FilterKind::Between, 10.0, 20.0, {0, 1, 5}, "Peso entre 10,000 e 20,000"},
        {"PESO", FilterKind::Between, 20.0, 10.0, {0, 1, 5}, "Peso entre 20,000 e 10,000"},
        {"PESO", FilterKind::Blank, {}, {}, {4}, "Peso vazio"},
        {"PRODUCAO", FilterKind::Equals, QDate(2024, 3, 7), {}, {2, 3}, "Data Produção igual a 07/03/2024"},
        {"PRODUCAO", FilterKind::AtLeast, QDate(2024, 3, 7), {}, {2, 3, 5}, "Data Produção a partir de 07/03/2024"},
        {"PRODUCAO", FilterKind::AtMost, QDate(2024, 3, 6), {}, {0, 1}, "Data Produção até 06/03/2024"},
        {"PRODUCAO", FilterKind::Between, QDate(2024, 3, 6), QDate(2024, 3, 7), {1, 2, 3}, "Data Produção entre 06/03/2024 e 07/03/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        g->setColumnCondition(c.field, FilterCondition{c.kind, c.first, c.second});
        EXPECT_EQ(rows(g), c.rows);
        // The footer counts labels, and no row lacks one, so the count equals the number of rows
        // left.
        EXPECT_EQ(g->footerValue("ETIQUETA"), double(c.rows.size()));
        // Added up from the query itself, independently of the grid. For "SUÍNO" it is 12.5 + 9.75
        // = 22.25.
        double sum = 0;
        for (int r : c.rows)
            sum += query->asFloat(r, query->fieldIndex("PESO"));
        EXPECT_DOUBLE_EQ(g->footerValue("PESO"), sum);
        EXPECT_EQ(g->filterText(), QStringLiteral("Filtro: ") + QString::fromUtf8(c.words));
        // Each case starts without a filter; conditions on different columns would otherwise add
        // up.
        g->clearColumnFilter(c.field);
        EXPECT_FALSE(g->hasFilter());
    }
}

TEST_P(DataGridColumnsTest, TheDropDownNarrowsAsOneTypesAndAppliesConditions)
{
    DataGrid *g = openWindow(900);
    QWidget *popup = openFilter(g, "DESCRICAO");
    auto *search = popup->findChild<QLineEdit *>("filterSearch");
    auto *list = popup->findChild<QAbstractItemView *>("filterList");
    ASSERT_TRUE(search && list);
    EXPECT_TRUE(search->hasFocus());
    // Matches inside a word and ignores case: only "Pernil" contains "ern". With the "x" added
    // nothing matches, and the entry for all values is what remains.
    QTest::keyClicks(search, "ERN");
    EXPECT_EQ(listed(list), (QStringList{"(Todos)", "Pernil suíno congelado"}));
    QTest::keyClicks(search, "x");
    EXPECT_EQ(listed(list), QStringList{"(Todos)"});
    QTest::keyClick(search, Qt::Key_Backspace);
    search->setText("o");
    // Enter filters on every value the search leaves.
    QTest::keyClick(search, Qt::Key_Return);
    // The values come in alphabetical order. "Alcatra" is the only description without an "o", so
    // row 5 drops out.
    EXPECT_EQ(g->columnFilter("DESCRICAO"), (QStringList{"Costela bovina", "Pernil suíno congelado", "Suspeita de contaminação cruzada no lote"}));
    EXPECT_EQ(rows(g), (std::vector<int>{0, 1, 2, 3, 4}));
    // Closing the popup does not undo the filter: the five rows it left are the starting point of
    // the weight condition below.
    popup->close();

    // A condition typed in the drop-down, in the module's notation; a wrong
    // operand is said there and filters nothing.
    popup = openFilter(g, "PESO");
    auto *condition = popup->findChild<QComboBox *>("filterCondition");
    auto *first = popup->findChild<QLineEdit *>("filterOperand");
    auto *second = popup->findChild<QLineEdit *>("filterOperand2");
    auto *apply = popup->findChild<QPushButton *>("filterApply");
    auto *error = popup->findChild<QLabel *>("filterError");
    QStringList names;
    for (int i = 0; i < condition->count(); ++i)
        names << condition->itemText(i);
    // A number column offers comparisons and blank tests, but no search within the text.
    EXPECT_EQ(names, (QStringList{"Igual a", "Maior ou igual a", "Menor ou igual a", "Entre", "Vazio", "Não vazio"}));
    condition->setCurrentIndex(condition->findText("Entre"));
    EXPECT_TRUE(second->isVisible());
    first->setText("10");
    second->setText("abc");
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Número inválido."));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(rows(g).size(), 5u);
    // Point for thousands and comma for decimals, so this is 1234.5. Enter in the field applies
    // the condition just as the button does.
    second->setText("1.234,5");
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_FALSE(error->isVisible());
    // Among rows 0 to 4, 9.75 lies below the range and row 4 has no weight. Row 5 weighs 15 and
    // would fit, but the description filter still holds it back.
    EXPECT_EQ(rows(g), (std::vector<int>{0, 1, 3}));
    // 12.5 + 20 + 1234.5 = 1267.
    EXPECT_EQ(g->footerText("PESO"), QStringLiteral("1.267,000"));
    orbex::test::saveScreenshot(popup, QStringLiteral("DataGridFiltroDigitado"));
    popup->close();

    // The list offers what the condition lets through; the bar says both
    // filters and clears one of them.
    popup = openFilter(g, "STATUS");
    list = popup->findChild<QAbstractItemView *>("filterList");
    EXPECT_EQ(listed(list), (QStringList{"(Todos)", "Bloqueado", "Liberado"}));
    popup->close();
    // Both filters are told in the order of the columns: a choice of values as a list, a condition
    // in its own words.
    EXPECT_EQ(g->filterText(),
              QStringLiteral("Filtro: Descrição Produto em (Costela bovina, Pernil suíno congelado, Suspeita de contaminação "
                             "cruzada no lote) e Peso entre 10,000 e 1.234,500"));
    orbex::test::saveScreenshot(window.get(), QStringLiteral("DataGridBarraDeFiltro"));
    auto chips = g->findChildren<QToolButton *>("clearColumnFilter");
    // The buttons share one object name and some may exist without being shown, so only the
    // visible ones are counted.
    chips.removeIf([](QToolButton *chip) { return !chip->isVisible(); });
    ASSERT_EQ(chips.size(), 2);
    // The first button belongs to the description filter. Without it row 5 returns, since its
    // weight of 15 lies within the range.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(g->filterText(), QStringLiteral("Filtro: Peso entre 10,000 e 1.234,500"));
    EXPECT_EQ(rows(g), (std::vector<int>{0, 1, 3, 5}));

    // A date column's condition reads dates.
    popup = openFilter(g, "PRODUCAO");
    popup->findChild<QComboBox *>("filterCondition")->setCurrentIndex(0);
    // Written in the right form, but February has no day 31, so the date itself must be checked
    // and not just its pattern.
    popup->findChild<QLineEdit *>("filterOperand")->setText("31/02/2024");
    QTest::keyClick(popup->findChild<QLineEdit *>("filterOperand"), Qt::Key_Return);
    EXPECT_EQ(popup->findChild<QLabel *>("filterError")->text(), QStringLiteral("Data inválida."));
    popup->findChild<QLineEdit *>("filterOperand")->setText("10/03/2024");
    QTest::keyClick(popup->findChild<QLineEdit *>("filterOperand"), Qt::Key_Return);
    // The weight condition is still in force, and row 5 meets both.
    EXPECT_EQ(rows(g), (std::vector<int>{5}));
    popup->close();
}

TEST_P(DataGridColumnsTest, ColumnsFitTheirTitlesAndContentKeepingWhatWasDeclared)
{
    DataGrid *g = openWindow(900);
    QHeaderView *header = g->view()->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    for (const char *field : {"DESCRICAO", "PRODUCAO", "CODIGO"}) {
        SCOPED_TRACE(field);
        const int c = g->columnIndex(field);
        // Every title needs its text and at least 14 pixels more, whatever font the machine uses;
        // the sizes are therefore measured here and not written as numbers.
        EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(g->column(c).caption) + 14);
        EXPECT_GE(header->sectionSize(c), g->column(c).width);
    }
    // The longest description shows whole; what was declared stays declared.
    EXPECT_GE(header->sectionSize(g->columnIndex("DESCRICAO")),
              g->view()->fontMetrics().horizontalAdvance(QString::fromUtf8("Suspeita de contaminação cruzada no lote")));
    // Fitting changes the size on screen only. The declared width stays at 30 and remains
    // available for restoring.
    EXPECT_EQ(g->column(g->columnIndex("PRODUCAO")).width, 30);
}

// The search dialogs' grids (automatic columns) fit what each search brings,
// also when the first opening had no rows.
TEST_P(DataGridColumnsTest, AutomaticColumnsFitEachSearchsContent)
{
    // Built by hand because openWindow would declare columns. Without setColumns the grid takes
    // its columns from the fields of the query.
    window = std::make_unique<QWidget>();
    auto *g = new DataGrid(window.get());
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(g);
    window->resize(900, 300);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Query search(db.get());
    search.setText(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ROTULO WHERE STATUS = :S"));
    // Attached while still closed, so the grid must adjust itself each time the query opens.
    g->setQuery(&search);
    // No row has this status, so the first opening has only the titles to measure.
    search.param(QStringLiteral("S")).setAsString(QStringLiteral("nenhum"));
    search.open();
    const int empty = g->view()->horizontalHeader()->sectionSize(1);
    search.close();
    // Brings rows 1 and 3, and row 3 has the longest description.
    search.param(QStringLiteral("S")).setAsString(QStringLiteral("Bloqueado"));
    search.open();
    const int wide = g->view()->horizontalHeader()->sectionSize(1);
    EXPECT_GT(wide, empty);
    EXPECT_GE(wide, g->view()->fontMetrics().horizontalAdvance(QString::fromUtf8("Suspeita de contaminação cruzada no lote")));
    // For an automatic column the width recorded in the column follows the fit, unlike a declared
    // width, which is left alone.
    EXPECT_EQ(g->column(1).width, wide);
    // The query is local and ends with this function, while the window lives until TearDown; the
    // grid must let go of it first.
    g->setQuery(nullptr);
}

TEST_P(DataGridColumnsTest, ALayoutChangedComesBackAtTheNextOpeningAndRestoreReturnsTheDeclaredOne)
{
    frozen = 2;
    DataGrid *g = openWindow();
    QHeaderView *header = g->view()->horizontalHeader();
    // The size after fitting, before the user touches anything. It depends on the font, so it is
    // kept here to compare with after restoring.
    const int declaredDescription = header->sectionSize(g->columnIndex("DESCRICAO"));
    // The user widens a column, drags another to the third place, hides one
    // in the chooser and filters; the window closes.
    header->resizeSection(g->columnIndex("STATUS"), 211);
    header->resizeSection(g->columnIndex("DESCRICAO"), 250);
    // Two columns are frozen, so place 2 is the first one a column may be dragged to.
    header->moveSection(header->visualIndex(g->columnIndex("PESO")), 2);
    g->showColumnChooser();
    auto *chooser = g->findChild<QListWidget *>("columnList");
    const auto camara = chooser->findItems(QString::fromUtf8("Câmara"), Qt::MatchExactly);
    ASSERT_EQ(camara.size(), 1);
    camara.front()->setCheckState(Qt::Unchecked);
    // The filter and the tick are set only to show that they do not survive, unlike the sizes, the
    // order and the hidden column.
    g->setColumnCondition("STATUS", FilterCondition{FilterKind::Equals, QString("Liberado"), {}});
    g->setTicked(0, true);
    closeWindow();

    // Makes openWindow open the query afresh, as a new visit to the window would.
    query->close();
    g = openWindow();
    header = g->view()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(g->columnIndex("STATUS")), 211);
    EXPECT_EQ(header->sectionSize(g->columnIndex("DESCRICAO")), 250);
    EXPECT_EQ(header->visualIndex(g->columnIndex("PESO")), 2);
    EXPECT_FALSE(g->isColumnVisible("CAMARA"));
    EXPECT_FALSE(g->hasFilter());   // filters and ticks are never remembered
    EXPECT_FALSE(g->isTicked(0));

    // Another window with a grid of the same name keeps its own layout.
    {
        DataGrid *other = nullptr;
        // Keeps the first window alive while openWindow fills the member with another; g and
        // header still point into it and are used again below.
        auto keep = std::move(window);
        other = openWindow(520, QStringLiteral("OutraJanela"));
        EXPECT_TRUE(other->isColumnVisible("CAMARA"));
        closeWindow();
        window = std::move(keep);
    }

    // "Restaurar colunas" in the title's menu: the declared layout, forgotten.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Restaurar colunas"))
                action->trigger();
        menu->close();
    });
    emit header->customContextMenuRequested(QPoint(10, 5));
    EXPECT_TRUE(g->isColumnVisible("CAMARA"));
    EXPECT_EQ(header->visualIndex(g->columnIndex("PESO")), g->columnIndex("PESO"));
    EXPECT_EQ(header->sectionSize(g->columnIndex("DESCRICAO")), declaredDescription);
    // The exact size depends on the font, so it is enough that the user's 211 is gone.
    EXPECT_LT(header->sectionSize(g->columnIndex("STATUS")), 211);
    // The saved layout must be gone as well, or this next opening would bring the user's sizes
    // back.
    closeWindow();
    g = openWindow();
    EXPECT_EQ(g->view()->horizontalHeader()->sectionSize(g->columnIndex("DESCRICAO")), declaredDescription);
}

TEST_P(DataGridColumnsTest, CtrlCCopiesTheSelectedCellsOrTheCurrentRowAsDisplayed)
{
    DataGrid *g = openWindow(900);
    QItemSelectionModel *selection = g->view()->selectionModel();
    g->view()->setFocus();
    // A single selected cell counts as the current row: the whole row is copied, without the tick
    // column, and with numbers and dates as the grid shows them.
    selection->setCurrentIndex(cell(g, 1, "PESO"), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(g->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("102\tCostela bovina\t5002\t20,000\tBloqueado\tCâmara 2\t06/03/2024\tok\n"));

    // A block of cells: rows 1-3 of Etiqueta and Peso (the empty weight of a
    // row stays an empty cell), and a cell outside the block stays blank.
    selection->select(QItemSelection(cell(g, 1, "ETIQUETA"), cell(g, 3, "PESO")), QItemSelectionModel::ClearAndSelect);
    // Widens the copied area to rows 1 to 4 and columns ETIQUETA to STATUS. Each line therefore
    // has three fields, and those not selected stay empty.
    selection->select(cell(g, 4, "STATUS"), QItemSelectionModel::Select);
    QTest::keyClick(g->view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("5002\t20,000\t\n5003\t9,750\t\n5004\t1.234,500\t\n\t\tLiberado\n"));
    // The cells' menu offers the same.
    EXPECT_EQ(g->copyAction()->text(), QStringLiteral("Copiar"));
}

TEST_P(DataGridColumnsTest, SelectedCellsShowTheirCountAndSumInTheStatusLine)
{
    DataGrid *g = openWindow(900);
    auto *figures = g->findChild<QLabel *>("selectionFigures");
    ASSERT_TRUE(figures);
    QItemSelectionModel *selection = g->view()->selectionModel();
    // A single cell shows nothing and hides the label. Rows 0 to 3 add up to 12.5 + 20 + 9.75 +
    // 1234.5 = 1276.75. Text columns are counted without a sum, even CODIGO with its digits. The
    // last block covers four cells, of which the two ticks do not count.
    const struct {
        QModelIndex from, to;
        const char *text;
    } cases[] = {
        {cell(g, 0, "PESO"), cell(g, 0, "PESO"), ""},
        {cell(g, 0, "PESO"), cell(g, 3, "PESO"), "4 células · Soma: 1.276,750"},
        {cell(g, 3, "PESO"), cell(g, 5, "PESO"), "3 células · Soma: 1.249,500"},   // an empty weight counts as a cell
        {cell(g, 0, "STATUS"), cell(g, 2, "STATUS"), "3 células"},
        {cell(g, 0, "MARCA"), cell(g, 1, "CODIGO"), "2 células"},                    // the tick aside
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        selection->select(QItemSelection(c.from, c.to), QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(figures->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(figures->isVisible(), *c.text != 0);
    }
    // By the mouse, as a user does: click and Shift+click down the column.
    const QRect top = g->view()->visualRect(cell(g, 0, "ETIQUETA"));
    const QRect bottom = g->view()->visualRect(cell(g, 2, "ETIQUETA"));
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, top.center());
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, bottom.center());
    // 5001 + 5002 + 5003 = 15006, shown without decimals as the column has none.
    EXPECT_EQ(g->selectionFigures(), QStringLiteral("3 células · Soma: 15.006"));
    // Ticks keep their own totals: ticking changes no figure.
    g->setTicked(0, true);
    EXPECT_EQ(g->selectionFigures(), QStringLiteral("3 células · Soma: 15.006"));
    orbex::test::saveScreenshot(window.get(), QStringLiteral("DataGridSelecao"));
}

// Without this the TEST_P bodies above would have no parameter to run with. The expectations are
// the same for each engine, so a difference between them shows as a failure here.
QC_INSTANTIATE_ENGINES(DataGridColumnsTest);

} // namespace
