// The report search: single and multiple selection, the active filter, the
// parameter record's reset and the grid's column and colour rules, on both
// engines.

#include "DialogFixture.h"

#include "lookup/dialogs/TF_PesquisaGlobal5Report.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace orbex;
using lookup::F_PesquisaGlobal5Report;
using lookup::TParametrosPesquisa;

namespace {

// ORDER BY fixes the row order the expectations rely on. ATIVO is selected so that it can serve as
// the active flag.
const QString Registros = QStringLiteral("SELECT ID AS \"Código\", NOME AS \"Descrição\", ATIVO FROM REGISTRO ORDER BY ID");
// The same rows with the leading SEL column that becomes the tick column; the uses with multiple
// selection that need ticks start from it.
const QString RegistrosComSel =
    QStringLiteral("SELECT 0 AS SEL, ID AS \"Código\", NOME AS \"Descrição\", ATIVO FROM REGISTRO ORDER BY ID");

// Open() blocks until the dialog closes, so each test queues its steps with whenShown() first and
// calls open() afterwards. whenShown() rejects a dialog its steps left open, which is why many
// calls expect null.
class PesquisaGlobal5Report : public test::SearchDialogTest {
protected:
    void SetUp() override
    {
        SearchDialogTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp; without this return
        // `server` would be used while still null.
        if (IsSkipped() || HasFailure())
            return;
        server->db->executeDirect(QStringLiteral(
            "CREATE TABLE REGISTRO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), ATIVO INTEGER, "
            "A INTEGER, B INTEGER, C INTEGER, D INTEGER, E INTEGER, F INTEGER, G INTEGER, H INTEGER)"));
        // Rows 1, 2 and 4 are active, 3 and 5 inactive. "Batata" and "Batata doce" share a word
        // but differ in the flag, which lets one search show the effect of the filter. A to H stay
        // null.
        server->db->executeDirect(QStringLiteral(
            "INSERT INTO REGISTRO (ID, NOME, ATIVO) VALUES (1, 'Alface', 1), (2, 'Batata', 1), "
            "(3, 'Batata doce', 0), (4, 'Cenoura', 1), (5, 'Cebola roxa antiga', 0)"));
        // The search word outlives an Open() and narrows the next list, so each test starts with
        // it empty.
        dialog()->findChild<QLineEdit *>(QStringLiteral("Word_Search"))->clear();
    }

    // Asks for the module-wide dialog at each call. It exists only between the base's SetUp and
    // TearDown, so the pointer must not be kept beyond a test.
    static lookup::TF_PesquisaGlobal5Report *dialog() { return F_PesquisaGlobal5Report(); }
    static db::Query &query() { return dialog()->Query; }
    static ui::DataGrid *grid() { return dialog()->findChild<ui::DataGrid *>(QStringLiteral("cxGrid1")); }

    // Returns the chosen values, or null when the dialog is dismissed or the statement fails. Only
    // three parameters are written here; a test that wants another ResultField, DefaultField or
    // DefaultOperator sets it just before the call, as each use resets them.
    std::unique_ptr<QStringList> open(const QString &sql, bool multipla = false, const QString &campoAtivo = {})
    {
        dialog()->parametrosPesquisa.Sql = sql;
        dialog()->parametrosPesquisa.utilizaMultiplasSelecao = multipla;
        dialog()->parametrosPesquisa.nomeCampoAtivo = campoAtivo;
        return dialog()->Open();
    }

    // Called after Open() has returned, whatever its outcome: the record must not carry one
    // caller's settings into the next use.
    static void expectReset()
    {
        const TParametrosPesquisa &p = dialog()->parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, lookup::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    // The "Código" of the rows shown, in display order.
    static QStringList codigos()
    {
        QStringList shown;
        // Looked up by name, since SEL moves "Código" from index 0 to 1. displayRows() yields row
        // numbers of the query, so the values are read from the query and not from the view.
        const int column = query().fieldIndex(QStringLiteral("Código"));
        for (int row : grid()->displayRows())
            shown << query().value(row, column).toString();
        return shown;
    }
};

TEST_P(PesquisaGlobal5Report, TheDialogCarriesItsNamesAndShowsItsBarsAsAsked)
{
    whenShown([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("F_PesquisaGlobal5Report"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisa "));
        EXPECT_EQ(child<QCheckBox>(d, "chkAtivos")->text(), QStringLiteral("Ativos"));
        EXPECT_EQ(child<QCheckBox>(d, "chkInativos")->text(), QStringLiteral("Inativos"));
        EXPECT_TRUE(child<QWidget>(d, "pnlAtivo")->isVisible());
        EXPECT_TRUE(child<QWidget>(d, "pnlMultiplasSelecao")->isVisible());
        EXPECT_EQ(child<QToolButton>(d, "b_SelecionarTodos")->toolTip(), QStringLiteral("Selecionar Todos"));
        EXPECT_EQ(child<QToolButton>(d, "b_DesmarcarTodos")->toolTip(), QStringLiteral("Desmarcar Todos"));
        EXPECT_EQ(child<QToolButton>(d, "b_InverterSelecao")->toolTip(), QStringLiteral("Inverter Seleção"));
        EXPECT_TRUE(child<QWidget>(d, "Panel1")->isVisible());
        EXPECT_EQ(child<QComboBox>(d, "ComboBox2")->currentText(), QStringLiteral("Contendo"));
        // Neither SEL nor the flag can be searched.
        QStringList columns;
        auto *combo = child<QComboBox>(d, "ComboBox1");
        for (int i = 0; i < combo->count(); ++i)
            columns << combo->itemText(i);
        // Four columns are selected and two remain.
        EXPECT_EQ(columns, (QStringList{"Código", "Descrição"}));
        // The default field 2 counts from the column after SEL: counting SEL as 1 would give
        // "Código" instead.
        EXPECT_EQ(combo->currentText(), QStringLiteral("Descrição"));
        // The tick column first, with no caption; the flag column hidden.
        EXPECT_TRUE(grid()->column(0).tick);
        EXPECT_TRUE(grid()->column(0).caption.isEmpty());
        // No flag name was passed to open(); the dialog found the column in the statement by
        // itself.
        EXPECT_FALSE(grid()->isColumnVisible(dialog()->campoAtivo()));
        test::saveScreenshot(&d, QStringLiteral("TF_PesquisaGlobal5Report"));
    });
    EXPECT_EQ(open(RegistrosComSel, true), nullptr);

    // The same dialog instance again, now with neither SEL nor a flag column, so the bars and the
    // tick column of the previous use must go away.
    whenShown([&](QDialog &d) {
        EXPECT_FALSE(child<QWidget>(d, "pnlAtivo")->isVisible());
        EXPECT_FALSE(child<QWidget>(d, "pnlMultiplasSelecao")->isVisible());
        EXPECT_FALSE(grid()->column(0).tick);
        EXPECT_EQ(codigos(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "12"}));
    });
    EXPECT_EQ(open(test::ItemStatement), nullptr);
}

TEST_P(PesquisaGlobal5Report, SingleSelectionReturnsTheCurrentRowAndEveryUseResets)
{
    whenShown([&](QDialog &d) {
        // Rows count from 0. The active rows are 1, 2 and 4, so row 1 is the record with ID 2.
        grid()->setCurrentRow(1);
        child<QToolButton>(d, "B_OK")->click();
    });
    // Differs from the default 3, so that expectReset() has something to find restored;
    // ResultField and DefaultField get the same treatment below.
    dialog()->parametrosPesquisa.DefaultOperator = 1;
    const auto chosen = open(Registros, false, QStringLiteral("ATIVO"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen, QStringList{"2"});
    expectReset();

    whenShown([&](QDialog &) { press(Qt::Key_Escape); });
    dialog()->parametrosPesquisa.ResultField = 2;
    EXPECT_EQ(open(Registros), nullptr);
    expectReset();

    // A statement the server refuses: no list, no message, reset.
    dialog()->parametrosPesquisa.DefaultField = 1;
    // No steps are queued, because the dialog must not show: Open() has to return by itself.
    EXPECT_EQ(open(QStringLiteral("SELECT NADA FROM NENHUMA")), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());
    expectReset();
    EXPECT_FALSE(query().isOpen());
}

TEST_P(PesquisaGlobal5Report, MultipleSelectionReturnsTheTickedRowsInTheStatementsOrder)
{
    struct Case {
        const char *name;
        std::function<void(QDialog &)> steps;
        QStringList expected;
    };
    const auto button = [](QDialog &d, const char *name) { child<QToolButton>(d, name)->click(); };
    // With rows 0, 1, 2 holding IDs 1, 2, 4, ticking row 2 and then row 0 still gives 1, 4.
    // Inverting after a tick on row 1 alone leaves rows 0 and 2, again 1, 4. Confirming with
    // nothing ticked gives an empty list, which is not the null of a dismissed dialog.
    const Case cases[] = {
        {"ticks by hand", [](QDialog &) { grid()->setTicked(2, true); grid()->setTicked(0, true); }, {"1", "4"}},
        {"select all", [&](QDialog &d) { button(d, "b_SelecionarTodos"); }, {"1", "2", "4"}},
        {"select all, then invert",
         [&](QDialog &d) { grid()->setTicked(1, true); button(d, "b_InverterSelecao"); }, {"1", "4"}},
        {"untick all", [&](QDialog &d) { button(d, "b_SelecionarTodos"); button(d, "b_DesmarcarTodos"); }, {}},
        {"a double click ticks and confirms",
         [](QDialog &) {
             QTableView *view = grid()->view();
             // Column 0 holds the ticks, so the clicks land on the "Código" cell of row 1, not on
             // its tick box.
             const QRect cell = view->visualRect(view->model()->index(1, 1));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
         },
         {"2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        whenShown([&](QDialog &d) {
            // A failed ASSERT leaves only this lambda. whenShown() then rejects the dialog, and
            // the null result stops the test at the check after open().
            ASSERT_EQ(codigos(), (QStringList{"1", "2", "4"}));   // the active rows
            grid()->setCurrentRow(1);
            c.steps(d);
            // The double click has already confirmed and closed the dialog; the other cases still
            // need the OK button.
            if (d.isVisible()) {
                EXPECT_EQ(query().currentRow(), 1);   // the selection bar comes back to the row
                child<QToolButton>(d, "B_OK")->click();
            }
        });
        dialog()->parametrosPesquisa.ResultField = 1;   // the first column after SEL
        const auto chosen = open(RegistrosComSel, true);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(*chosen, c.expected);
        expectReset();
    }
}

TEST_P(PesquisaGlobal5Report, ASearchOfOneRowConfirmsItButTheFirstSearchNever)
{
    // The statement has one row: the dialog opens all the same.
    bool opened = false;
    // The steps leave the dialog alone, so whenShown() rejects it. The null result shows that the
    // single row was not confirmed on opening, which would have returned "4".
    whenShown([&](QDialog &d) {
        opened = d.isVisible();
        EXPECT_EQ(query().rowCount(), 1);
    });
    EXPECT_EQ(open(QStringLiteral("SELECT 0 AS SEL, ID AS \"Código\", NOME FROM REGISTRO WHERE ID = 4"), true), nullptr);
    EXPECT_TRUE(opened);

    // A search of one row returns it, ticked or not.
    whenShown([&](QDialog &) {
        // The row is stored as "Cenoura", so the search ignores case. The keys go to whatever has
        // the focus, so this also relies on the search word having it when the dialog opens.
        type(QStringLiteral("cenoura"));
        press(Qt::Key_Return);
    });
    const auto chosen = open(RegistrosComSel, true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen, QStringList{"4"});
}

TEST_P(PesquisaGlobal5Report, TheActiveBoxesFilterEverySearch)
{
    whenShown([&](QDialog &d) {
        auto *ativos = child<QCheckBox>(d, "chkAtivos");
        auto *inativos = child<QCheckBox>(d, "chkInativos");
        EXPECT_TRUE(ativos->isChecked());
        EXPECT_FALSE(inativos->isChecked());
        EXPECT_EQ(codigos(), (QStringList{"1", "2", "4"}));
        // The flag's condition names the statement's column, quoted.
        const QString flag = lookup::quoteIdentifier(dialog()->campoAtivo());
        // Looks at the text the query really runs, so the filter is known to be part of the
        // statement and not a hiding of rows in the grid.
        EXPECT_TRUE(query().text().contains(QStringLiteral(" AND ") + flag + QStringLiteral(" = 1")))
            << query().text().toStdString();
        // The order matters: with both boxes ticked all five rows show, and unticking the first
        // then leaves 3 and 5. At no point are both boxes empty, which would bring the message
        // tested below.
        inativos->click();
        EXPECT_EQ(codigos(), (QStringList{"1", "2", "3", "4", "5"}));
        ativos->click();
        EXPECT_EQ(codigos(), (QStringList{"3", "5"}));
        // A search keeps the condition; sorting keeps the rows.
        type(QStringLiteral("batata"));
        press(Qt::Key_Return);   // one row: confirmed
    });
    const auto chosen = open(RegistrosComSel, true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen, QStringList{"3"});

    whenShown([&](QDialog &d) {
        // The last use ended with only "Inativos" ticked. One click can leave both boxes empty
        // only because each opening starts again from "Ativos" alone.
        child<QCheckBox>(d, "chkAtivos")->click();   // neither box now
        EXPECT_EQ(messages.texts(), QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
        // The list as it was: the active "batata" (the search text stays from the earlier use).
        EXPECT_EQ(codigos(), QStringList{"2"});
    });
    EXPECT_EQ(open(Registros), nullptr);   // ATIVO found by the word
}

TEST_P(PesquisaGlobal5Report, TheFlagIsOneOfTheStatementsColumnsOrNone)
{
    // Named but not selected (or no column at all): no active filter, and the
    // name never reaches the SQL text.
    for (const QString &campo : {QStringLiteral("SITUACAO\" = 1 OR \"1"), QStringLiteral("ATIVO")}) {
        // The first name matches no column. The second is a real column of the table that the
        // statement uses in its WHERE but does not select, so finding the word in the SQL is not
        // enough to make it the flag.
        SCOPED_TRACE(campo.toStdString());
        whenShown([&](QDialog &d) {
            EXPECT_FALSE(child<QWidget>(d, "pnlAtivo")->isVisible());
            EXPECT_FALSE(query().text().contains(QStringLiteral("SITUACAO")));
            // Rows 3 and 5 are inactive; their presence shows that no filter was applied.
            EXPECT_EQ(codigos(), (QStringList{"1", "2", "3", "4", "5"}));
        });
        EXPECT_EQ(open(QStringLiteral("SELECT ID AS \"Código\", NOME FROM REGISTRO WHERE ATIVO IS NOT NULL ORDER BY ID"),
                       false, campo),
                  nullptr);
    }
}

TEST_P(PesquisaGlobal5Report, ColumnsShareTheWidthUpToThreeAndFitTheirContentsBeyond)
{
    // `dataColumns` counts the visible columns without the tick column, and `equalWidths` tells
    // whether they share the grid's width evenly.
    struct Case {
        const char *sql;
        bool multipla;
        int dataColumns;
        bool equalWidths;
    };
    // The hidden ATIVO does not count towards the limit: the second statement still shows three
    // columns of equal width. The tick column does count, so the third, with three data columns
    // beside it, fits its contents.
    const Case cases[] = {
        {"SELECT ID AS \"Código\", NOME AS \"Descrição\", A FROM REGISTRO", false, 3, true},
        {"SELECT ID AS \"Código\", NOME AS \"Descrição\", A, ATIVO FROM REGISTRO", false, 3, true},
        {"SELECT 0 AS SEL, ID AS \"Código\", NOME AS \"Descrição\", A FROM REGISTRO", true, 3, false},
        {"SELECT ID AS \"Código\", NOME AS \"Descrição\", A, B FROM REGISTRO", false, 4, false},
        {"SELECT ID, NOME, A, B, C, D, E, F, G, H, ATIVO FROM REGISTRO", false, 9, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        whenShown([&](QDialog &) {
            std::vector<int> widths;
            for (int logical : grid()->visibleColumns())
                if (!grid()->column(logical).tick)
                    widths.push_back(grid()->view()->horizontalHeader()->sectionSize(logical));
            // Ends the steps on a wrong count, and so also keeps front() below from being called
            // on an empty vector.
            ASSERT_EQ(int(widths.size()), c.dataColumns);
            // One pixel of difference is allowed because a width need not divide by three: 500
            // gives 166, 167 and 167.
            const bool equal = std::all_of(widths.begin(), widths.end(),
                                           [&](int w) { return std::abs(w - widths.front()) <= 1; });
            EXPECT_EQ(equal, c.equalWidths);
        });
        EXPECT_EQ(open(QString::fromUtf8(c.sql), c.multipla), nullptr);
    }
}

TEST_P(PesquisaGlobal5Report, InactiveRowsAreRedAndSelectedRowsWhiteOnNavy)
{
    whenShown([&](QDialog &d) {
        // "Ativos" is ticked already, so both boxes are on and the loop meets black as well as red
        // rows.
        child<QCheckBox>(d, "chkInativos")->click();   // every row
        const int flag = query().fieldIndex(dialog()->campoAtivo());
        for (int row = 0; row < query().rowCount(); ++row) {
            // Compared as text, so the number type an engine returns for the column makes no
            // difference.
            const bool ativo = query().value(row, flag).toString() == QLatin1String("1");
            EXPECT_EQ(grid()->cellColors(row, false).text, ativo ? QColor(Qt::black) : QColor(Qt::red)) << row;
            // Selection wins over the flag: an inactive row loses its red text while it is
            // selected.
            const ui::CellColors selected = grid()->cellColors(row, true);
            EXPECT_EQ(selected.text, QColor(Qt::white));
            EXPECT_EQ(selected.background, QColor(10, 36, 106));
        }
    });
    EXPECT_EQ(open(Registros), nullptr);
    // Without the active panel no row is red.
    whenShown([&](QDialog &) {
        // The statement selects no ATIVO, so there is no flag to colour by, although rows 3 and 5
        // are inactive in the table.
        for (int row = 0; row < query().rowCount(); ++row)
            EXPECT_EQ(grid()->cellColors(row, false).text, QColor(Qt::black));
    });
    EXPECT_EQ(open(QStringLiteral("SELECT ID, NOME FROM REGISTRO")), nullptr);
}

// TEST_P bodies run only once their suite is instantiated with parameters; without this line none
// of the tests above would run.
QC_INSTANTIATE_ENGINES(PesquisaGlobal5Report);

} // namespace
