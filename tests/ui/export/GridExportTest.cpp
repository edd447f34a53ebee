// A real grid exported as the user sees it, on both engines and both formats.

#include "SheetReaders.h"
#include "support/Engines.h"
#include "ui/ScriptedMessages.h"
#include "ui/export/ExportaGridExcel.h"
#include "ui/export/GridSheet.h"
#include "ui/grid/DataGrid.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QHeaderView>
#include <QTableView>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orbex;
using namespace orbex::ui;
using test::ReadCell;
using test::ReadSheet;

namespace {

// Gives each test a five-row ITEM table in a scratch database, and a grid over an open query on
// it. The save dialog is answered with `chosen`, which a test fills in before it exports.
class GridExport : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns to this function without ending it.
        // Leaving here keeps the members null, and TearDown's resets accept that.
        if (IsSkipped() || HasFatalFailure())
            return;
        scratch = std::make_unique<test::ScratchDatabase>(engine());
        db = scratch->connect();
        db->executeDirect(QStringLiteral("CREATE TABLE ITEM (ID INTEGER, NOME VARCHAR(40), PESO NUMERIC(12,3), "
                                         "DATA TIMESTAMP, MARCA INTEGER)"));
        // The rows cover a repeated name, accented and lower-case initials, a whole number among
        // the weights, and a record with neither weight nor date.
        for (const char *row : {"(1, 'Pernil', 12.5, '2024-03-05 10:00:00', 1)", "(2, 'alcatra', 3.25, '2024-01-10 00:00:00', 0)",
                                "(3, 'Ébano', 1234.5, '2023-12-31 23:59:00', 0)", "(4, 'Costela', NULL, NULL, 0)",
                                "(5, 'Pernil', 7, '2024-03-05 10:00:00', 0)"})
            db->executeDirect(QStringLiteral("INSERT INTO ITEM VALUES ") + QString::fromUtf8(row));
        query = std::make_unique<db::Query>(db.get());
        query->setText(QStringLiteral("SELECT MARCA, ID, NOME, PESO, DATA FROM ITEM ORDER BY ID"));
        grid = std::make_unique<DataGrid>();
        const auto column = [](const char *caption, const char *field) {
            GridColumn c;
            c.caption = QString::fromUtf8(caption);
            c.field = QString::fromLatin1(field);
            return c;
        };
        // "Escondida" repeats the ID field but is made invisible below, so an export that ignored
        // visibility would show a sixth column.
        std::vector<GridColumn> columns{column("", "MARCA"), column("Código", "ID"), column("Nome", "NOME"),
                                        column("Peso", "PESO"), column("Data", "DATA"), column("Escondida", "ID")};
        columns[0].tick = true;
        columns[3].displayFormat = QStringLiteral(",0.000");
        columns[5].visible = false;
        grid->setColumns(columns);
        grid->setQuery(query.get());
        query->open();
        setSaveFileChooser([this](const SaveFileRequest &) { return chosen; });
    }
    void TearDown() override
    {
        setSaveFileChooser(nullptr);
        // Released from user to used: the grid refers to the query, the query to the connection,
        // and the connection to the scratch database.
        grid.reset();
        query.reset();
        db.reset();
        scratch.reset();
    }

    std::unique_ptr<test::ScratchDatabase> scratch;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<DataGrid> grid;
    QString chosen;
};

ReadCell cell(const char *kind, const QString &value, const QString &format = {}, bool bold = false)
{
    // Builds an expected cell in the terms the sheet readers use, so both can be compared whole:
    // kind, value, format and bold.
    return {QString::fromLatin1(kind), value, format, bold};
}

TEST_P(GridExport, WritesTheVisibleColumnsAndTheShownRowsInDisplayOrder)
{
    // As the user left it: the tick column hidden for the export, "Data"
    // dragged next to "Código", a filter on the names, sorted by weight.
    grid->setColumnVisible(QStringLiteral("MARCA"), false);
    // The arguments are visual positions, and the hidden MARCA still occupies position 0. Moving 4
    // to 2 turns MARCA, Código, Nome, Peso, Data into MARCA, Código, Data, Nome, Peso.
    grid->view()->horizontalHeader()->moveSection(4, 2);
    // Leaves records 1, 3 and 5, whose weights are 12.5, 1234.5 and 7; the descending sort then
    // puts them in the order 3, 1, 5.
    grid->setColumnFilter(QStringLiteral("NOME"), {QStringLiteral("Pernil"), QStringLiteral("Ébano")});
    grid->setSort(QStringLiteral("PESO"), Qt::DescendingOrder);
    const QString number = QStringLiteral("#,##0.000");
    const QString dateTime = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    // The header cells are bold and carry no format. The weight 7 is expected as "int" although
    // its column shows three decimals, because the kind follows the stored value and not the
    // pattern.
    const QList<QList<ReadCell>> expected{
        {cell("text", "Código", {}, true), cell("text", "Data", {}, true), cell("text", "Nome", {}, true),
         cell("text", "Peso", {}, true)},
        {cell("int", "3"), cell("datetime", "2023-12-31 23:59:00", dateTime), cell("text", "Ébano"), cell("double", "1234.5", number)},
        {cell("int", "1"), cell("datetime", "2024-03-05 10:00:00", dateTime), cell("text", "Pernil"), cell("double", "12.5", number)},
        {cell("int", "5"), cell("datetime", "2024-03-05 10:00:00", dateTime), cell("text", "Pernil"), cell("int", "7", number)},
    };

    using Reader = QList<ReadSheet> (*)(const QString &);
    // Both readers return the same structure, so one expected table serves both formats.
    for (const auto &[extension, read] : {std::pair<const char *, Reader>{"xls", test::readXls}, {"xlsx", test::readXlsx}}) {
        SCOPED_TRACE(extension);
        QTemporaryDir dir;
        chosen = dir.filePath(QStringLiteral("itens.") + QLatin1String(extension));
        ScriptedMessages messages;

        ExportaGridExcel(*grid);

        // Counts the three rows that pass the filter, not the five in the table.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Exportação do grid concluída: 3 linhas em %1.")
                                                    .arg(QDir::toNativeSeparators(chosen))});
        const QList<ReadSheet> sheets = read(chosen);
        // These size checks are fatal because the loops below index the sheet by the expected
        // table's dimensions.
        ASSERT_EQ(sheets.size(), 1);
        ASSERT_EQ(sheets[0].rows, expected.size());
        ASSERT_EQ(sheets[0].columns, expected[0].size());
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected[r].size(); ++c)
                EXPECT_EQ(sheets[0].at(r, c), expected[r][c]) << "row " << r << " column " << c;
        }
    }
}

// A date kept with its time that the grid shows as a date only ("dd/MM/yyyy")
// is a date in the sheet too; the header row stays frozen and, in .xlsx,
// filters its columns.
TEST_P(GridExport, DateOnlyColumnsAreDatesAndTheHeaderIsFrozenWithItsFilter)
{
    // Replaces the fixture's columns, leaving two; no filter or sort applies, so the rows come in
    // the query's order by ID.
    grid->setColumns({GridColumn::of(QStringLiteral("Código"), QStringLiteral("ID")),
                      GridColumn::of(QStringLiteral("Data"), QStringLiteral("DATA")).format(QStringLiteral("dd/MM/yyyy"))});
    using Reader = QList<ReadSheet> (*)(const QString &);
    for (const auto &[extension, read] : {std::pair<const char *, Reader>{"xls", test::readXls}, {"xlsx", test::readXlsx}}) {
        SCOPED_TRACE(extension);
        QTemporaryDir dir;
        chosen = dir.filePath(QStringLiteral("itens.") + QLatin1String(extension));
        ScriptedMessages messages;
        ExportaGridExcel(*grid);
        const QList<ReadSheet> sheets = read(chosen);
        ASSERT_EQ(sheets.size(), 1);
        // Row 0 is the header, so this is record 1. Its stored value has the time 10:00:00, which
        // must not turn the cell into a datetime.
        EXPECT_EQ(sheets[0].at(1, 1), cell("date", "2024-03-05", QStringLiteral("dd/mm/yyyy")));
        if (QLatin1String(extension) == QLatin1String("xlsx")) {
            const QByteArray sheet = test::zipPart(chosen, QStringLiteral("xl/worksheets/sheet1.xml"));
            EXPECT_TRUE(sheet.contains("ySplit=\"1\"")) << sheet.left(600).toStdString();
            EXPECT_TRUE(sheet.contains("state=\"frozen\""));
            // Two columns give A to B; the header and five records give rows 1 to 6.
            EXPECT_TRUE(sheet.contains("<autoFilter ref=\"A1:B6\"")) << sheet.toStdString();
        }
    }
}

// Automatic columns (the search dialogs' kind) have no declared width: they
// export as wide as the view shows them, never as hidden zero-width columns.
TEST_P(GridExport, AutomaticColumnsExportAsWideAsTheyShow)
{
    DataGrid automatic;
    // No columns are set, so the grid makes its own from the query: five, one for each field of
    // the SELECT.
    automatic.setQuery(query.get());
    automatic.resize(600, 300);
    // Sized and shown before GridSheet reads it, so that the widths compared are those of a view
    // on display.
    automatic.show();
    const GridSheet sheet(automatic);
    ASSERT_EQ(sheet.columnCount(), 5);
    for (int c = 0; c < sheet.columnCount(); ++c)
        EXPECT_EQ(sheet.column(c).widthPixels, automatic.view()->columnWidth(c)) << c;
    // Equal widths alone would also pass if both sides were zero, so one column is checked for a
    // real width.
    EXPECT_GT(sheet.column(2).widthPixels, 5);
}

QC_INSTANTIATE_ENGINES(GridExport);

} // namespace
