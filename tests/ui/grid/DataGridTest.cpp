/*
 * Drives a DataGrid over a small database table through real clicks, keys and calls, and compares
 * what the grid shows with what the query and the database hold. The fixture fills the table and
 * makes an unshown grid; a test usually calls openDeclared() to attach columns and query, open the
 * query and put the grid on screen. Two row numberings run through the tests: a display row is a
 * position on screen, while a query row is a position in the result. The helpers rows() and cell()
 * form the bridge between them. Grid and query are separate objects that signal each other, so
 * several tests check what each does after the other has changed or gone.
 */
#include "GridTable.h"
#include "support/Engines.h"
#include "support/PaintedText.h"
#include "support/Screenshots.h"
#include "ui/NumberFormat.h"
#include "ui/grid/DataGrid.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using orbex::db::FieldType;
using orbex::db::Query;
using orbex::ui::DataGrid;
using orbex::ui::GridColumn;
using orbex::ui::Summary;

namespace {

// Five rows whose names, weights and dates order differently; MARCA is a
// real column, so that a tick that reached the database would show.
const char *const CreateTable =
    "CREATE TABLE ITEM (ID INTEGER, NOME VARCHAR(40), PESO NUMERIC(12,3), DATA TIMESTAMP, MARCA INTEGER)";
// Row 4 has a null weight and a null date, to show how empties sort, filter and add up. Rows 1 and
// 5 share name and date but not weight, so ties can be told apart. The weights add up to 12.5 +
// 3.25 + 1234.5 + 7 = 1257.25.
const char *const Rows[] = {
    "INSERT INTO ITEM VALUES (1, 'Pernil', 12.5, '2024-03-05 10:00:00', 0)",
    "INSERT INTO ITEM VALUES (2, 'alcatra', 3.25, '2024-01-10 00:00:00', 0)",
    "INSERT INTO ITEM VALUES (3, 'Ébano', 1234.5, '2023-12-31 23:59:00', 0)",
    "INSERT INTO ITEM VALUES (4, 'Costela', NULL, NULL, 0)",
    "INSERT INTO ITEM VALUES (5, 'Pernil', 7, '2024-03-05 10:00:00', 0)",
};

// The tests address these columns by position: 0 tick, 1 Código, 2 Nome, 3 Peso, 4 Data, 5 the
// hidden one. A change of order here must be carried into the tests that use columns[2],
// columns[4] or section numbers. ID is declared twice, and looking it up by field name is expected
// to reach the visible column, the one with the count.
std::vector<GridColumn> declaredColumns()
{
    return {
        GridColumn::tickColumn("MARCA"),
        GridColumn::of("Código", "ID").summary(Summary::Count, ",0"),
        GridColumn::of("Nome", "NOME").withWidth(120),
        GridColumn::of("Peso", "PESO").format(",0.000").summary(Summary::Sum, ",0.000"),
        GridColumn::of("Data", "DATA"),
        GridColumn::of("Escondida", "ID").hidden().notInChooser(),
    };
}

// Holds the grid under test beside the query and database inherited from GridTableTest. The query
// is filled in but closed after SetUp(), so a test decides whether columns, query and opening come
// in the usual order or another.
class DataGridTest : public orbex::test::GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function only, so without
        // this check the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // ORDER BY ID fixes the numbering the expectations rest on: query row r holds ID r + 1.
        // The field order also matches declared columns 0 to 4.
        fillTable(CreateTable, Rows, QStringLiteral("SELECT MARCA, ID, NOME, PESO, DATA FROM ITEM ORDER BY ID"));
        grid = std::make_unique<DataGrid>();
        grid->resize(700, 300);
    }

    void TearDown() override
    {
        // The grid goes before the base class tears down, so it is never left pointing at a query
        // that the base has already released.
        grid.reset();
        GridTableTest::TearDown();
    }

    // The declared columns over the open query, on screen.
    void openDeclared()
    {
        grid->setColumns(declaredColumns());
        grid->setQuery(query.get());
        query->open();
        show();
    }

    // Waits until the window is really exposed, because the clicks and cell rectangles used
    // afterwards need a laid-out window. It has to return void, as ASSERT_TRUE leaves the function
    // with a plain return.
    void show()
    {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Query rows in display order: with the rows filtered to "Pernil" it gives {0, 4}, so display
    // row 1 is query row 4.
    std::vector<int> rows() const { return grid->displayRows(); }
    // The entries of a column's filter drop-down, opened by its button.
    QStringList filterList(int column)
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        // The filter button sits at the right end of the title, so the click lands 8 pixels inside
        // the section's right edge. Further left, the same click would sort the column instead.
        const QPoint button(header->sectionViewportPosition(column) + header->sectionSize(column) - 8, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
        auto *list = grid->findChild<QAbstractItemView *>("filterList");
        QStringList texts;
        // A drop-down that did not open gives an empty list, which fails the caller's comparison
        // without dereferencing a null pointer.
        if (!list || !list->isVisible())
            return texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, 0).data().toString();
        // Closes the popup that contains the list, so that it does not catch the next click meant
        // for the grid.
        list->window()->close();
        return texts;
    }
    // Takes a display row, because the view's model is numbered as shown; after a sort or filter
    // the same index refers to another query row.
    QModelIndex cell(int displayRow, const QString &field) const
    {
        return grid->view()->model()->index(displayRow, grid->columnIndex(field));
    }
    // The database's own value, never the grid's cached one.
    QVariant storedMarca(int id) const
    {
        // A second query on the same connection reads the table afresh, so a value changed only in
        // the grid's query does not appear here.
        Query q(db.get());
        q.setText(QStringLiteral("SELECT MARCA FROM ITEM WHERE ID = %1").arg(id));
        q.open();
        return q.value(0, 0);
    }
    QPoint headerPoint(int column) const
    {
        QHeaderView *header = grid->view()->horizontalHeader();
        // Ten pixels from the left edge keeps the click on the title text, clear of the filter
        // button at the other end.
        return QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2);
    }

    // Held by pointer so that a test can destroy it before or after the query, or replace it
    // between cases.
    std::unique_ptr<DataGrid> grid;
};

TEST_P(DataGridTest, WithoutDeclaredColumnsShowsOneColumnPerFieldCaptionedByItsName)
{
    grid->setQuery(query.get());
    query->open();
    ASSERT_EQ(grid->columnCount(), query->fieldCount());
    for (int c = 0; c < grid->columnCount(); ++c) {
        EXPECT_EQ(grid->column(c).caption, query->field(c).name);
        EXPECT_EQ(grid->column(c).width, grid->view()->horizontalHeader()->sectionSize(c));
        EXPECT_EQ(grid->view()->model()->headerData(c, Qt::Horizontal).toString(), query->field(c).name);
    }
    EXPECT_EQ(grid->view()->model()->rowCount(), 5);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Read-only: no cell of an automatic grid is editable or checkable.
    const Qt::ItemFlags flags = grid->view()->model()->flags(cell(0, "MARCA"));
    EXPECT_FALSE(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));

    // A new text derives the columns again.
    query->setText(QStringLiteral("SELECT NOME AS PRODUTO FROM ITEM"));
    query->open();
    ASSERT_EQ(grid->columnCount(), 1);
    // Compared in upper case because databases differ in how they fold an unquoted alias.
    EXPECT_EQ(grid->column(0).caption.toUpper(), QStringLiteral("PRODUTO"));
}

TEST_P(DataGridTest, ShowsDeclaredColumnsInTheirFormats)
{
    openDeclared();
    // The row is a display row, which equals the query row here because nothing is sorted or
    // filtered yet.
    struct Case { int row; const char *field; QString text; Qt::Alignment align; };
    const Case cases[] = {
        {0, "PESO", "12,500", Qt::AlignRight},
        {2, "PESO", "1.234,500", Qt::AlignRight},
        {3, "PESO", "", Qt::AlignRight},
        {0, "ID", "1", Qt::AlignRight},
        {0, "NOME", "Pernil", Qt::AlignLeft},
        {0, "DATA", "05/03/2024 10:00:00", Qt::AlignLeft},
        {3, "DATA", "", Qt::AlignLeft},
    };
    for (const Case &c : cases) {
        const QModelIndex index = cell(c.row, c.field);
        EXPECT_EQ(index.data().toString(), c.text) << c.field << " row " << c.row;
        // Tests only the expected horizontal bit, so a vertical alignment combined with it does
        // not matter.
        EXPECT_TRUE(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & c.align) << c.field;
    }
    EXPECT_EQ(grid->view()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_FALSE(grid->isColumnVisible("ESCONDIDA"));   // no such field
    EXPECT_TRUE(grid->view()->horizontalHeader()->isSectionHidden(5));
    EXPECT_EQ(grid->visibleColumns(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(grid->view()->property("enterMovesFocus").toBool(), true);
    // The null weight adds nothing to the sum, yet its row still counts in the footer of ID below.
    EXPECT_EQ(grid->footerText("PESO"), QStringLiteral("1.257,250"));
    EXPECT_EQ(grid->footerText("ID"), QStringLiteral("5"));
    orbex::test::saveScreenshot(grid.get(), QStringLiteral("DataGrid"));

    // A declared date type shows the short date format only.
    query->close();
    // Declared while the query is closed and seen once it opens again; the 10:00:00 stored in the
    // row then no longer shows.
    query->declareField(QStringLiteral("DATA"), FieldType::Date);
    query->open();
    EXPECT_EQ(cell(0, "DATA").data().toString(), QStringLiteral("05/03/2024"));
}

TEST_P(DataGridTest, HidingAndMovingColumnsChangeTheVisibleColumns)
{
    openDeclared();
    grid->setColumnVisible("NOME", false);
    EXPECT_FALSE(grid->isColumnVisible("NOME"));
    EXPECT_FALSE(grid->column(2).visible);
    // visibleColumns() gives column numbers in screen order and leaves hidden ones out. Hiding
    // does not renumber: Peso stays column 3 while Nome, column 2, is away.
    EXPECT_EQ(grid->visibleColumns(), (std::vector<int>{0, 1, 3, 4}));
    grid->setColumnVisible("NOME", true);
    // Both arguments are visual positions. Nothing has moved so far, so position 4 is column 4,
    // and the order becomes 0, 4, 1, 2, 3.
    grid->view()->horizontalHeader()->moveSection(4, 1);   // the user drags "Data" left
    EXPECT_EQ(grid->visibleColumns(), (std::vector<int>{0, 4, 1, 2, 3}));
    grid->setColumnVisible("PESO", false);
    // New rows, a filter and a sort keep the user's arrangement.
    query->close();
    query->open();
    grid->setColumnFilter("NOME", {"Pernil"});
    grid->setSort("ID", Qt::DescendingOrder);
    EXPECT_EQ(grid->visibleColumns(), (std::vector<int>{0, 4, 1, 2}));
}

// A tick goes through the grid into the query's row and is announced with that row's number, but
// no statement reaches the table. Each step therefore compares query, grid, signal and stored
// value.
TEST_P(DataGridTest, TickByClickOrSpacePostsToTheQueryOnly)
{
    openDeclared();
    QSignalSpy ticks(grid.get(), &DataGrid::tickChanged);
    const int marca = query->fieldIndex("MARCA");

    // A click on the box of display row 1.
    const QRect box = grid->view()->visualRect(cell(1, "MARCA"));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(query->value(1, marca).toInt(), 1);
    EXPECT_TRUE(grid->isTicked(1));
    EXPECT_EQ(cell(1, "MARCA").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 1);
    // Query row 1 holds ID 2; its stored value is still 0 although the query already answers 1.
    EXPECT_EQ(storedMarca(2).toInt(), 0);

    // Space on the focused tick cell of display row 3, twice.
    grid->view()->setCurrentIndex(cell(3, "MARCA"));
    grid->view()->setFocus();
    // The key is sent to whichever widget has the focus, which is why the view is made current and
    // focused first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(query->value(3, marca).toInt(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(query->value(3, marca).toInt(), 0);
    // One click and two presses of Space: unticking is announced just as ticking is.
    EXPECT_EQ(ticks.count(), 3);

    // A click elsewhere in the row does not tick; Space on another cell neither.
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->view()->visualRect(cell(4, "NOME")).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(grid->isTicked(4));

    // Footers follow the rows shown, not the ticks; the database never saw one.
    EXPECT_EQ(grid->footerValue("ID"), 5.0);
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(storedMarca(id).toInt(), 0) << id;
}

TEST_P(DataGridTest, ColumnFiltersHideRowsAndMoveTheFooters)
{
    openDeclared();
    // The values are cell texts as shown, not raw values, so a weight is chosen as "12,500" and a
    // null as an empty text. The last two members are the footers expected over the remaining
    // rows.
    struct Case { const char *field; QStringList values; std::vector<int> rows; double count; double weight; };
    // Both Pernil rows weigh 12.5 + 7 = 19.5. Adding Costela raises the count to 3 but leaves the
    // weight at 19.5, its weight being null. A value that no row has, "nada", hides everything and
    // brings both footers to 0.
    const Case cases[] = {
        {"NOME", {"Pernil"}, {0, 4}, 2, 19.5},
        {"NOME", {"Pernil", "Costela"}, {0, 3, 4}, 3, 19.5},
        {"PESO", {"12,500"}, {0}, 1, 12.5},
        {"PESO", {""}, {3}, 1, 0},
        {"DATA", {"05/03/2024 10:00:00"}, {0, 4}, 2, 19.5},
        {"NOME", {"nada"}, {}, 0, 0},
    };
    QSignalSpy changed(grid.get(), &DataGrid::filterChanged);
    for (const Case &c : cases) {
        grid->setColumnFilter(c.field, c.values);
        // A filter counts as set even when it matches no row.
        EXPECT_TRUE(grid->hasFilter());
        EXPECT_EQ(rows(), c.rows) << c.field << " " << c.values.join('|').toStdString();
        EXPECT_EQ(grid->footerValue("ID"), c.count);
        EXPECT_DOUBLE_EQ(grid->footerValue("PESO"), c.weight);
        grid->clearFilters();
    }
    // Each case changes the filter twice, once by setting and once by clearing, so six cases give
    // 12 signals.
    EXPECT_EQ(changed.count(), 2 * int(std::size(cases)));

    // Two columns filter together; the bar under the grid says so and clears them.
    grid->setColumnFilter("NOME", {"Pernil"});
    // A row must pass both columns: "Pernil" leaves rows 0 and 4, and of these only row 4 weighs
    // 7,000.
    grid->setColumnFilter("PESO", {"7,000"});
    EXPECT_EQ(rows(), (std::vector<int>{4}));
    EXPECT_EQ(grid->footerText("PESO"), QStringLiteral("7,000"));
    auto *bar = grid->findChild<QWidget *>("filterBar");
    ASSERT_TRUE(bar && bar->isVisible());
    EXPECT_TRUE(grid->findChild<QLabel *>("filterText")->text().contains(QStringLiteral("Nome em (Pernil)")));
    orbex::test::saveScreenshot(grid.get(), QStringLiteral("DataGridFiltro"));
    QTest::mouseClick(grid->findChild<QToolButton *>("clearFilterButton"), Qt::LeftButton);
    EXPECT_FALSE(grid->hasFilter());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(rows().size(), 5u);
}

TEST_P(DataGridTest, TheTitleDropDownListsTheColumnTextsAndFilters)
{
    openDeclared();
    grid->setSort("NOME", Qt::AscendingOrder);   // the list follows the column's order, not the view's
    const int nome = grid->columnIndex("NOME");
    QHeaderView *header = grid->view()->horizontalHeader();
    const QRect section(header->sectionViewportPosition(nome), 0, header->sectionSize(nome), header->height());
    const QPoint button(section.right() - 8, section.center().y());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button);
    auto *list = grid->findChild<QAbstractItemView *>("filterList");
    ASSERT_TRUE(list && list->isVisible());
    QStringList texts;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        texts << list->model()->index(r, 0).data().toString();
    // Five rows give four names, since "Pernil" is listed once, and the entry for all rows comes
    // before them.
    EXPECT_EQ(texts, (QStringList{"(Todos)", "alcatra", "Costela", "Ébano", "Pernil"}));
    // With no filter on the column, the entry for all rows is the ticked one.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Entry 4 is "Pernil". The drop-down stays open after the choice, so the next click can go to
    // the same list and pick entry 0, which removes the filter.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(4, 0)).center());
    EXPECT_EQ(grid->columnFilter("NOME"), QStringList{"Pernil"});
    EXPECT_EQ(rows(), (std::vector<int>{0, 4}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_FALSE(grid->hasFilter());
    list->window()->close();
}

TEST_P(DataGridTest, TitleClicksSortByTypedValueAscendingThenDescending)
{
    openDeclared();
    // Equal values keep the query's order both ways.
    struct Case { const char *field; std::vector<int> ascending, descending; };
    // Descending is not simply ascending reversed. Rows 0 and 4 have the same date, and row 0
    // stays ahead of row 4 in both directions. The values also separate typed order from text
    // order: "1.234,500" would come before "3,250" as text, but 1234.5 is the largest weight.
    const Case cases[] = {
        {"PESO", {3, 1, 4, 0, 2}, {2, 0, 4, 1, 3}},   // numbers by value, empty first
        {"DATA", {3, 2, 1, 0, 4}, {0, 4, 1, 2, 3}},   // dates by time
        {"NOME", {1, 3, 2, 0, 4}, {0, 4, 2, 3, 1}},   // the workstation's collation: "Ébano" among the E's
        {"ID", {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
    };
    QHeaderView *header = grid->view()->horizontalHeader();
    for (const Case &c : cases) {
        const int column = grid->columnIndex(c.field);
        // The first click on another column starts ascending again, although the column before it
        // was left descending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerPoint(column));
        EXPECT_EQ(rows(), c.ascending) << c.field;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerPoint(column));
        EXPECT_EQ(rows(), c.descending) << c.field;
    }

    // A server-sorted grid only announces the click.
    grid->setClientSort(false);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));
    QSignalSpy titles(grid.get(), &DataGrid::titleClicked);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerPoint(grid->columnIndex("PESO")));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), grid->columnIndex("PESO"));
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Texts of many kinds, a null among them, and some repeated, plain
// (ASCII) and not, long and short: what a generated column holds.
QStringList generatedTexts()
{
    const QString plain = QStringLiteral("aAzZ09 -./_(#~");
    const QString accented = plain + QStringLiteral("éÉçÇãÃ");
    QStringList texts;
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        // The unsigned product wraps around at 32 bits, which is well defined and part of the
        // generator. The low 8 bits are shifted out because they repeat in short cycles. The
        // argument must be above 0, as it is a divisor.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int i = 0; i < 900; ++i) {
        // One text in three may draw accented letters; the rest stay plain ASCII, so both kinds
        // meet in the same sort.
        const QString &alphabet = i % 3 == 0 ? accented : plain;
        // Beginnings alike, of every length, so that texts differ at every place.
        static const QString beginning = QStringLiteral("LOTE 2024/ABC-123 xyz");
        // The beginning has 21 characters and next(22) gives 0 to 21, so anything from no
        // beginning to the whole of it can occur. Up to 4 characters follow, for at most 25, well
        // inside the VARCHAR(60) used for them.
        QString text = beginning.left(qsizetype(next(quint32(beginning.size()) + 1)));
        for (quint32 n = next(5); n > 0; --n)
            text += alphabet[qsizetype(next(quint32(alphabet.size())))];
        texts << text;
        if (next(10) == 0)
            texts << text;   // a repeated value
    }
    texts << QString();
    return texts;
}

// Texts sort, and list in the filter drop-down, as the workstation's
// collation orders them (texts it finds equal in plain order), whatever
// they hold: codes and numbers kept as text, accents, case, blanks,
// punctuation, long texts alike but for their end. A null (a null QString
// here) and an empty text are the one blank entry, listed first.
TEST_P(DataGridTest, TextsSortAndListAsTheCollationOrdersThem)
{
    struct Case {
        const char *name;
        QStringList texts;
    };
    const Case cases[] = {
        {"codes", {"CX10", "CX9", "CX 9", "CX1", "1CX", "10", "9", " 9", "AB", "A B", "ZZ", "A", "A0", "AA"}},
        {"accents and case",
         {"ébano", "Ébano", "ebano", "Ebano", "EBANO", "eBano", "abc", "ABC", "Abc", "aBC", "ação", "acao", "Ação",
          "açaí", "acai", "Acaí", "coração", "Coracao", "CORAÇÃO", "Zebu", "zebu", "Ônix", "onix"}},
        {"blanks and punctuation",
         {"", " ", "  a", "a", "a-b", "a b", "ab", "a_b", "a.b", "a/b", "NF-123/2024", "NF 123", "NF123", "(a)", "#1",
          "$5", "a'b", "a\"b", "~x", "x~", "a\tb", QString(), "ab "}},
        {"long texts alike",
         {"PICANHA BOVINA RESFRIADA 1KG", "PICANHA BOVINA RESFRIADA 1kg", "PICANHA BOVINA RESFRIADA",
          "PICANHA BOVINA RESFRIADA 10KG", "PICANHA BOVINA CONGELADA 1KG", "PICANHA BOVINA RESFRIADA 1KG ",
          "Picanha bovina resfriada 1kg", "PICANHA BOVINA RESFRIADA 1KG2", "PICANHA BOVINA RESFRIADA 1KG",
          "PICANHA BOVINA RESFRIADA 1KÇ", "0000000000000123", "0000000000000122", "00000000000001230"}},
        {"generated", generatedTexts()},
    };
    QCollator collator{orbex::ui::notation()};
    // The expected order: collation first, then plain order when the collator calls two different
    // texts equal. Only identical texts remain tied, so the expected list has a single possible
    // arrangement.
    const auto collated = [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    };
    // A C++ array cannot be empty, so this statement stands in for the row inserts and adds no
    // rows; the texts go in below through parameters.
    static const char *const none[] = {"SELECT 1"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fillTable("CREATE TABLE TEXTOS (ID INTEGER, TEXTO VARCHAR(60))", none,
                  QStringLiteral("SELECT ID, TEXTO FROM TEXTOS ORDER BY ID"));
        // Parameters carry quotes, tabs, blanks and nulls as they are, with no escaping in the
        // statement.
        Query insert(db.get());
        insert.setText(QStringLiteral("INSERT INTO TEXTOS VALUES (:ID, :TEXTO)"));
        // One transaction covers all the inserts of a case, which number over 900 for the
        // generated texts.
        db->startTransaction();
        for (int i = 0; i < c.texts.size(); ++i) {
            // The position in the list becomes the ID, so with ORDER BY ID query row i holds
            // c.texts[i].
            insert.param(QStringLiteral("ID")).setAsInteger(i);
            insert.param(QStringLiteral("TEXTO")).setAsStringOrNull(c.texts[i]);
            insert.execSql();
        }
        db->commit();
        // A new grid for each case starts without a sort, so the single title click further down
        // means ascending.
        grid = std::make_unique<DataGrid>();
        grid->resize(700, 300);
        grid->setQuery(query.get());
        query->open();
        show();

        QStringList expected = c.texts;
        for (QString &text : expected)
            text = text.isNull() ? QString() : text;
        // Tied texts are identical, and a null QString compares equal to an empty one, so the
        // order within a tie cannot upset the comparison with the grid.
        std::stable_sort(expected.begin(), expected.end(), collated);
        const int column = grid->columnIndex(QStringLiteral("TEXTO"));
        QTest::mouseClick(grid->view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(column));
        QStringList shown;
        // rows() yields query rows in display order, and displayText() takes a query row, so this
        // reads the column from top to bottom.
        for (int row : rows())
            shown << grid->displayText(row, column);
        EXPECT_EQ(shown, expected);

        QStringList listed{QStringLiteral("(Todos)")};
        for (const QString &text : expected) {
            const QString entry = text.isEmpty() ? QStringLiteral("(Vazios)") : text;
            // Sorting has put equal texts side by side, so comparing with the last entry is enough
            // to list each once. Null and empty both become "(Vazios)" and merge in the same way.
            if (listed.last() != entry)
                listed << entry;
        }
        EXPECT_EQ(filterList(column), listed);
    }
}

// A text edited in the grid (kept apart from the texts read) sorts and
// lists with them, once beside an equal one.
TEST_P(DataGridTest, AnEditedTextSortsAndListsWithTheTextsRead)
{
    openDeclared();
    const int column = grid->columnIndex(QStringLiteral("NOME"));
    // Opened once before the edits, so the second opening shows that the list is not simply
    // remembered.
    EXPECT_EQ(filterList(column), (QStringList{"(Todos)", "alcatra", "Costela", "Ébano", "Pernil"}));
    query->setValue(3, query->fieldIndex(QStringLiteral("NOME")), QStringLiteral("alcatra"));   // Costela
    query->setValue(0, query->fieldIndex(QStringLiteral("NOME")), QStringLiteral("Bife"));      // a Pernil
    // "Costela" goes with its only row, while "Pernil" stays because row 4 still has it.
    EXPECT_EQ(filterList(column), (QStringList{"(Todos)", "alcatra", "Bife", "Ébano", "Pernil"}));
    grid->setSort(QStringLiteral("NOME"), Qt::AscendingOrder);
    // Rows 1 and 3 now both read "alcatra" and keep the query's order, although one was read and
    // the other edited.
    EXPECT_EQ(rows(), (std::vector<int>{1, 3, 0, 2, 4}));
}

// currentRow() on grid and query is a query row, while the view's current index is a display row.
// The steps move one side at a time and check the others.
TEST_P(DataGridTest, CurrentRowAndQueryCursorFollowEachOther)
{
    openDeclared();
    QSignalSpy current(grid.get(), &DataGrid::currentRowChanged);
    EXPECT_EQ(grid->currentRow(), 0);

    query->setCurrentRow(3);                        // cursor -> view
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->view()->currentIndex().row(), 3);

    grid->setSort("PESO", Qt::DescendingOrder);     // rows move, the current one stays
    EXPECT_EQ(grid->currentRow(), 3);
    // By weight descending the rows stand as 2, 0, 4, 1, 3, so query row 3, with no weight, is now
    // last, at display row 4.
    EXPECT_EQ(grid->view()->currentIndex().row(), 4);

    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},   // view -> cursor
                      grid->view()->visualRect(cell(0, "NOME")).center());
    // The click was on display row 0, which shows query row 2, the heaviest.
    EXPECT_EQ(query->currentRow(), 2);
    EXPECT_EQ(grid->currentRow(), 2);

    grid->setCurrentRow(1);
    EXPECT_EQ(query->currentRow(), 1);
    EXPECT_EQ(grid->view()->currentIndex().row(), 3);

    grid->setColumnFilter("NOME", {"Pernil"});      // the current row is hidden: the first shown
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(query->currentRow(), 0);
    EXPECT_EQ(current.last().at(0).toInt(), 0);

    // Closing empties the grid; opening again starts on the first row shown.
    query->close();
    EXPECT_EQ(grid->view()->model()->rowCount(), 0);
    // With no rows there is no current one, and -1 is both returned and announced.
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_EQ(current.last().at(0).toInt(), -1);
    query->open();
    EXPECT_EQ(rows(), (std::vector<int>{0, 4}));    // filter and order stay with the grid
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_P(DataGridTest, DoubleClickNamesTheQueryRow)
{
    openDeclared();
    grid->setSort("ID", Qt::DescendingOrder);
    QSignalSpy clicks(grid.get(), &DataGrid::rowDoubleClicked);
    const QPoint point = grid->view()->visualRect(cell(1, "NOME")).center();
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, point);   // a double click starts as a click
    QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the query row: IDs descending put query row 3 at display row 1.
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 3);
}

TEST_P(DataGridTest, TheColumnChooserShowsAndHidesColumns)
{
    openDeclared();
    grid->showColumnChooser();
    auto *list = grid->findChild<QListWidget *>("columnList");
    ASSERT_TRUE(list && list->isVisible());
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->item(i)->text();
    EXPECT_EQ(offered, (QStringList{"Código", "Nome", "Peso", "Data"}));   // neither the tick nor the hidden id

    // The chooser's entries skip the tick column, so entry 1 is Nome, which is column 2. The check
    // mark acts at once, with no confirming step.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(grid->isColumnVisible("NOME"));
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(grid->isColumnVisible("NOME"));
    grid->setColumnVisible("PESO", false);          // the open chooser follows
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
}

// Locks nest, and only the end of the outermost one releases what was held back: ticks become one
// signal and the view catches up with the cursor.
TEST_P(DataGridTest, AnUpdateLockAnnouncesABulkTickOnceAtItsEnd)
{
    openDeclared();
    QSignalSpy ticks(grid.get(), &DataGrid::tickChanged);
    QSignalSpy current(grid.get(), &DataGrid::currentRowChanged);
    {
        DataGrid::UpdateLock outer(*grid);
        {
            DataGrid::UpdateLock inner(*grid);
            for (int r = 0; r < query->rowCount(); ++r)
                grid->setTicked(r, true);
        }
        query->last();                              // walking the cursor does not move the view yet
        EXPECT_EQ(ticks.count(), 0);
        EXPECT_EQ(grid->view()->currentIndex().row(), 0);
    }
    ASSERT_EQ(ticks.count(), 1);
    // Since the signal covers five rows, it carries -1 instead of a row number.
    EXPECT_EQ(ticks.at(0).at(0).toInt(), -1);
    EXPECT_EQ(grid->currentRow(), 4);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(grid->isTicked(r)) << r;

    // An error inside the lock still ends it.
    EXPECT_THROW(
        {
            DataGrid::UpdateLock lock(*grid);
            grid->setTicked(0, false);
            throw std::runtime_error("falha");
        },
        std::runtime_error);
    grid->setTicked(1, false);
    // One signal from the bulk tick, one as the lock unwinds with the exception, and one from the
    // tick just above. That this last one arrives at once, with its own row, shows that no lock is
    // still held.
    EXPECT_EQ(ticks.count(), 3);
    EXPECT_EQ(ticks.last().at(0).toInt(), 1);
}

TEST_P(DataGridTest, AMemoColumnOpensItsWholeTextReadOnly)
{
    auto columns = declaredColumns();
    columns[2].memo(QSize(300, 190));
    grid->setColumns(columns);
    grid->setQuery(query.get());
    query->open();
    show();
    const QRect cellRect = grid->view()->visualRect(cell(2, "NOME"));
    // The click goes 4 pixels inside the cell's right edge, the spot that opens the memo, and not
    // to the middle of the text.
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, QPoint(cellRect.right() - 4, cellRect.center().y()));
    auto *popup = grid->findChild<QWidget *>("memoPopup");
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(300, 190));
    auto *text = popup->findChild<QPlainTextEdit *>();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Ébano"));
    EXPECT_TRUE(text->isReadOnly());
    popup->close();

    // F4 on the focused memo cell opens it too.
    grid->view()->setCurrentIndex(cell(0, "NOME"));
    grid->view()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    // The pointers found earlier are used again: the grid shows the same popup with the new cell's
    // text.
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Pernil"));
    popup->close();
}

TEST_P(DataGridTest, ColumnsFitTheWidthInProportion)
{
    openDeclared();
    grid->setColumnsFitWidth(true);
    QHeaderView *header = grid->view()->horizontalHeader();
    for (int width : {700, 450}) {
        grid->resize(width, 300);
        // Lets pending layout and resize events run before the section widths are read.
        QApplication::processEvents();
        int total = 0;
        for (int c : grid->visibleColumns())
            total += header->sectionSize(c);
        // The sum must match to the pixel, so rounding may leave no gap and no overflow. The ratio
        // below gets a tolerance because whole-pixel widths cannot keep 1.5 exactly.
        EXPECT_EQ(total, grid->view()->viewport()->width()) << width;
        // "Nome" was declared 1.5 times as wide as "Código".
        EXPECT_NEAR(double(header->sectionSize(2)) / header->sectionSize(1), 1.5, 0.05) << width;
    }
    grid->setColumnVisible("PESO", false);
    int total = 0;
    for (int c : grid->visibleColumns())
        total += header->sectionSize(c);
    // The width freed by Peso is shared among the remaining columns without any resize of the
    // grid.
    EXPECT_EQ(total, grid->view()->viewport()->width());
}

// A window may free its query before its grid or after it, whatever the
// user left set on the grid.
TEST_P(DataGridTest, GridAndQueryGoInEitherOrderWithAFilterAndASortSet)
{
    for (const bool queryFirst : {true, false}) {
        SCOPED_TRACE(queryFirst ? "query first" : "grid first");
        // The first pass ends with both objects destroyed, so the second builds a new pair over
        // the same table before trying the other order.
        if (!query) {
            query = std::make_unique<Query>(db.get());
            query->setText(QStringLiteral("SELECT MARCA, ID, NOME, PESO, DATA FROM ITEM ORDER BY ID"));
            grid = std::make_unique<DataGrid>();
        }
        openDeclared();
        grid->setColumnFilter("NOME", {"Pernil"});
        grid->setSort("PESO", Qt::DescendingOrder);
        if (queryFirst) {
            // The window whose member the query was is half destroyed: not a word to it.
            int signalsAfterwards = 0;
            // Connected only after the filter and sort are set, so the counter sees nothing but
            // signals caused by the query's destruction.
            QObject::connect(grid.get(), &DataGrid::currentRowChanged, [&] { ++signalsAfterwards; });
            QObject::connect(grid.get(), &DataGrid::filterChanged, [&] { ++signalsAfterwards; });
            query.reset();
            EXPECT_EQ(signalsAfterwards, 0);
            EXPECT_EQ(grid->query(), nullptr);
            EXPECT_EQ(grid->view()->model()->rowCount(), 0);
            EXPECT_EQ(grid->currentRow(), -1);
            grid->setColumnFilter("NOME", {"Costela"});   // the grid goes on, empty
            EXPECT_TRUE(grid->displayRows().empty());
            // The grid has to go inside this block, because its connections hold a reference to
            // the local signalsAfterwards.
            grid.reset();
        } else {
            grid.reset();
            // Closing, opening and moving the cursor would each notify a grid still registered
            // with the query, so these calls show that the destroyed one is no longer reached.
            query->close();
            query->open();
            query->setCurrentRow(2);
            query.reset();
        }
    }
}

// Without declared columns, another query brings its own fields: a filter or
// sort on a field it lacks goes.
TEST_P(DataGridTest, AnotherQueryForAutomaticColumnsDropsFilterAndSort)
{
    grid->setQuery(query.get());
    query->open();
    grid->setColumnFilter("DATA", {"05/03/2024 10:00:00"});
    grid->setSort("DATA", Qt::AscendingOrder);
    Query names(db.get());
    names.setText(QStringLiteral("SELECT NOME FROM ITEM ORDER BY ID"));
    names.open();

    grid->setQuery(&names);
    ASSERT_EQ(grid->columnCount(), 1);
    EXPECT_FALSE(grid->hasFilter());
    // All rows in query order show that the sort on DATA went together with the filter.
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2, 3, 4}));

    grid->setColumnFilter("NOME", {"Pernil"});
    grid->setSort("NOME", Qt::DescendingOrder);
    // Detaching leaves no fields to derive columns from. It also lets go of the local query, which
    // is destroyed at the end of the test, before the grid.
    grid->setQuery(nullptr);
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_FALSE(grid->hasFilter());
}

// The end of a lock places view and cursor as the changes inside it would
// have: a filter that hid the current row moves both to the first row shown,
// and new rows announce their first row even under the old row number.
TEST_P(DataGridTest, AnUpdateLockPlacesTheViewAtItsEndAsTheChangesInsideWould)
{
    openDeclared();
    // Row 1 is "alcatra", which the filter set inside the lock hides, so view and cursor have to
    // move when the lock ends.
    query->setCurrentRow(1);
    QSignalSpy current(grid.get(), &DataGrid::currentRowChanged);
    {
        DataGrid::UpdateLock lock(*grid);
        grid->setColumnFilter("NOME", {"Pernil"});
    }
    EXPECT_EQ(query->currentRow(), 0);
    EXPECT_EQ(grid->currentRow(), 0);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 0);

    {
        DataGrid::UpdateLock lock(*grid);
        query->close();
        query->setText(QStringLiteral("SELECT MARCA, ID, NOME, PESO, DATA FROM ITEM ORDER BY ID DESC"));
        query->open();
    }
    EXPECT_EQ(grid->currentRow(), 0);   // ID 5, the first Pernil of the new rows
    // The current row was 0 before and is 0 now, yet it stands for ID 5 instead of ID 1, so a
    // second signal is due.
    ASSERT_EQ(current.count(), 2);
    EXPECT_EQ(current.last().at(0).toInt(), 0);
}

TEST_P(DataGridTest, AnOpenDropDownClosesWhenItsRowsGo)
{
    openDeclared();
    const int nome = grid->columnIndex("NOME");
    QHeaderView *header = grid->view()->horizontalHeader();
    const QRect section(header->sectionViewportPosition(nome), 0, header->sectionSize(nome), header->height());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(section.right() - 8, section.center().y()));
    auto *list = grid->findChild<QAbstractItemView *>("filterList");
    ASSERT_TRUE(list && list->isVisible());
    // The list shows texts of rows that vanish with this call, and the popup must not outlive them
    // on screen.
    query->close();
    EXPECT_FALSE(list->isVisible());
}

// A filter keeps the rows whose cells show the chosen text, whatever the
// column's date format.
TEST_P(DataGridTest, DateFiltersMatchTheTextsTheCellsShow)
{
    // With "dd/MM/yy" the text has neither time nor century, yet it still finds rows 0 and 4. The
    // filter therefore compares formatted texts and does not need to read a full date back from
    // them.
    const struct { const char *format; QString text; std::vector<int> rows; } cases[] = {
        {"dd/MM/yy hh:mm:ss", "05/03/24 10:00:00", {0, 4}},
        {"dd/MM/yy", "05/03/24", {0, 4}},
        {"dd/MM/yyyy", "31/12/2023", {2}},
    };
    grid->setQuery(query.get());
    query->open();
    for (const auto &c : cases) {
        auto columns = declaredColumns();
        columns[4].format(QString::fromLatin1(c.format));
        // The columns are replaced while the query stays open, so each pass formats and filters
        // the same rows under a new format.
        grid->setColumns(columns);
        grid->setColumnFilter("DATA", {c.text});
        EXPECT_EQ(rows(), c.rows) << c.format;
    }
}

TEST_P(DataGridTest, AFooterWiderThanItsColumnIsPaintedWholeBesideItsNeighbours)
{
    // A million tonnes in kilograms under a weight column narrower than its
    // text, beside the count's footer on its left.
    query->setText(QStringLiteral("SELECT MARCA, ID, NOME, PESO * 1000000000 AS PESO, DATA FROM ITEM ORDER BY ID"));
    // Peso is placed right after Código here, so its 60-pixel column lies beside the count's
    // footer and the long sum has to spread past its own edges.
    grid->setColumns({GridColumn::tickColumn("MARCA"), GridColumn::of("Código", "ID").summary(Summary::Count, ",0"),
                      GridColumn::of("Peso", "PESO").format(",0.000").summary(Summary::Sum, ",0.000").withWidth(60),
                      GridColumn::of("Nome", "NOME").withWidth(150), GridColumn::of("Data", "DATA")});
    grid->setQuery(query.get());
    query->open();
    grid->resize(500, 300);
    show();
    // The sum of the weights, 1257.25, times 1,000,000,000, with three decimals.
    const QString weight = QStringLiteral("1.257.250.000.000,000");
    ASSERT_EQ(grid->footerText("PESO"), weight);
    auto *footer = grid->findChild<QWidget *>(QStringLiteral("footer"));
    ASSERT_TRUE(footer);
    // Collects each text the footer paints with its rectangle, so that clipping and overlap can be
    // checked without comparing pixels.
    const std::vector<orbex::test::PaintedText> texts = orbex::test::paintedTexts(footer);
    QStringList painted;
    for (const auto &t : texts)
        painted << t.text;
    EXPECT_TRUE(painted.contains(weight)) << painted.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(painted.contains(QStringLiteral("5"))) << painted.join(QLatin1Char('|')).toStdString();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].whole()) << texts[i].text.toStdString();
        // Starting at i + 1 checks each pair once and never a text against itself.
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                << texts[i].text.toStdString() << " over " << texts[j].text.toStdString();
    }
    orbex::test::saveScreenshot(grid.get(), QStringLiteral("DataGrid-rodape-largo"));
}

// TEST_P only defines the tests; they run once this line supplies their parameters.
QC_INSTANTIATE_ENGINES(DataGridTest);

} // namespace
