/*
 * Drives lookup fields the way a user does and compares what they leave behind: the label's text,
 * the edit's Tag, the focus and the warnings. The fixture fills a small database, creates the
 * shared search dialogs and opens a window of edit, button and label groups. A test types a code
 * and leaves with Tab, or opens the search by F3 or the button while a timer scheduled beforehand
 * answers the modal dialog. What the fields tell the user gathers in `messages`, and what reaches
 * the exception handler in `reported`, so each test can tell which way a failure went.
 */
#include "lookup/dialogs/SearchDialogs.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "lookup/fields/LookupFields.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"
#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

using namespace orbex;
using lookup::LookupFields;
using lookup::LookupGroup;
using lookup::LookupMode;
using ui::NumEdit;

namespace {

// The "Código" alias is needed by whenSearchShows, which finds the row to choose by that column
// name.
const QString CamaraList = QStringLiteral(
    "SELECT CODIGO_CAMARA AS \"Código\", DESCRICAO AS \"Descrição\" FROM CAMARA ORDER BY DESCRICAO");
// Selects no SEQUENCIAL column, so an accepted code is itself kept in the edit's Tag: typing 12
// leaves Tag 12.
const QString CamaraDescription = QStringLiteral("SELECT DESCRICAO FROM CAMARA WHERE CODIGO_CAMARA = :CHAVE");
const QString ProdutoList = QStringLiteral(
    "SELECT CODIGO_PRODUTO AS \"Código\", DESCRICAO AS \"Descrição\" FROM PRODUTO ORDER BY DESCRICAO");
// Active products only: the list offers inactive ones too, which the check
// then refuses.
const QString ProdutoDescription = QStringLiteral(
    "SELECT PR.DESCRICAO, PR.SEQUENCIAL_PRODUTO AS SEQUENCIAL FROM PRODUTO PR "
    "WHERE PR.CODIGO_PRODUTO = :CHAVE AND PR.ATIVO = 1");
// The SEQUENCIAL alias makes the sector's key the value kept in Tag: code 4 leaves Tag 41.
const QString SetorDescription = QStringLiteral(
    "SELECT DESCRICAO, ID_SETOR_INDUSTRIA AS SEQUENCIAL FROM SETOR_INDUSTRIA WHERE CODIGO_SETOR = :CHAVE");

// A window of lookup groups laid out as the windows' forms do: edit, speed
// button (which takes no focus), label.
class LookupWindow : public QDialog {
public:
    // `fields` is built before the body creates any control, so groups can be registered only
    // after construction, when addGroup can find the edit, button and label by their object names.
    LookupWindow(LookupMode mode, const QStringList &suffixes) : fields(this, mode)
    {
        setWindowTitle(QStringLiteral("Campos de pesquisa"));
        auto *grid = new QGridLayout(this);
        for (const QString &suffix : suffixes) {
            // An empty QGridLayout already reports one row, so the first group lands in row 1, the
            // next in row 2, and row 0 stays empty.
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(suffix), row, 0);
            // Created without a parent; addWidget hands it to the dialog that owns the layout,
            // which then deletes it and lets findChild reach it.
            auto *edt = new NumEdit;
            edt->setObjectName(QStringLiteral("edt") + suffix);
            auto *btn = new QToolButton;
            btn->setObjectName(QStringLiteral("btn") + suffix);
            btn->setText(QStringLiteral("..."));
            btn->setFocusPolicy(Qt::NoFocus);
            auto *txt = new QLabel;
            txt->setObjectName(QStringLiteral("txt") + suffix);
            txt->setMinimumWidth(220);
            if (mode == LookupMode::Filters)   // the captions the labels are designed with
                txt->setText(lookup::placeholderFor(txt->objectName()));
            grid->addWidget(edt, row, 1);
            grid->addWidget(btn, row, 2);
            grid->addWidget(txt, row, 3);
        }
    }
    // Gives null for a suffix that was not passed to the constructor, and the tests use the result
    // unchecked.
    NumEdit *edt(const QString &suffix) const { return findChild<NumEdit *>(QStringLiteral("edt") + suffix); }
    QAbstractButton *btn(const QString &suffix) const
    {
        return findChild<QAbstractButton *>(QStringLiteral("btn") + suffix);
    }
    QLabel *txt(const QString &suffix) const { return findChild<QLabel *>(QStringLiteral("txt") + suffix); }

    // As a member it is destroyed before the QDialog base deletes its child widgets, so the
    // controls outlive the lookup fields attached to them.
    LookupFields fields;
};

class LookupFieldsTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the engine is used.
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<test::ServerDatabase>(engine());   // the module's "Data_Base"
        // Product 200 is inactive, so it can be chosen from the list but not pass the check.
        // Product and sector keys differ from their codes (7001 for 100, 41 for 4), which shows
        // whether Tag took the key or the code.
        server->db->executeDirect(QStringLiteral("INSERT INTO CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES "
                           "(12, 12, 'Câmara 12 - Resfriados'), (30, 30, 'Câmara 30 - Congelados')"));
        server->db->executeDirect(QStringLiteral("INSERT INTO PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ATIVO) VALUES "
                           "(7001, 100, 'Contrafilé resfriado', 1), (7002, 200, 'Acém congelado', 0)"));
        server->db->executeDirect(QStringLiteral("INSERT INTO SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) "
                           "VALUES (41, 4, 'Qualidade', 1)"));
        lookup::createSearchDialogs();
        // The handler captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        ui::setExceptionHandler([this](QObject *, const std::exception &e) {
            reported << QString::fromUtf8(e.what());
        });
    }
    // Goes from user to used: the window is destroyed while the search dialogs and the database
    // still exist, then the dialogs, then the database. After a skipped SetUp the pointers are
    // empty and their reset() does nothing.
    void TearDown() override
    {
        ui::setExceptionHandler(nullptr);
        window.reset();
        lookup::freeSearchDialogs();
        server.reset();
    }

    // The main window's filters, or the block dialog's groups.
    LookupWindow &open(LookupMode mode)
    {
        // The suffix list makes the controls and the addGroup calls attach behaviour to them, so
        // each registered suffix must also be in the list.
        if (mode == LookupMode::Filters) {
            window = std::make_unique<LookupWindow>(
                mode, QStringList{QStringLiteral("Camara"), QStringLiteral("Produto"), QStringLiteral("Destino"),
                                  QStringLiteral("BO"), QStringLiteral("Recepcao"), QStringLiteral("Pallet")});
            window->fields.addGroup({QStringLiteral("Camara"), CamaraList, CamaraDescription});
            window->fields.addGroup({QStringLiteral("Produto"), ProdutoList, ProdutoDescription});
            // Groups without statements serve the tests that enter an empty or zero code, where
            // only the placeholder matters.
            window->fields.addGroup({QStringLiteral("Destino"), {}, {}});
            window->fields.addGroup({QStringLiteral("BO"), {}, {}});
            window->fields.addGroup({QStringLiteral("Recepcao"), {}, {}});
            // The list statement names a table that does not exist, which gives the F3 and button
            // tests a search that fails on the server.
            window->fields.addGroup({QStringLiteral("Pallet"), QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"),
                                     QStringLiteral("SELECT 'x' AS DESCRICAO FROM PRODUTO WHERE 1 = :CHAVE")});
        } else {
            // "Documento" gets its three controls but no group, leaving them free for a test that
            // builds its own CodeField on them.
            window = std::make_unique<LookupWindow>(mode, QStringList{QStringLiteral("SetorResponsavel"),
                                                                      QStringLiteral("Documento")});
            window->fields.addGroup({QStringLiteral("SetorResponsavel"),
                                     QStringLiteral("SELECT CODIGO_SETOR AS \"Código\", DESCRICAO AS \"Descrição\" "
                                                    "FROM SETOR_INDUSTRIA"),
                                     SetorDescription});
        }
        window->show();
        window->activateWindow();
        // Typing goes to QApplication::focusWidget(), which is null while no window of the program
        // is active. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Leaves the field the way the user does.
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Replaces the edit's text and leaves with Tab, which sets off the field's check. With an
    // empty text nothing is typed and Tab alone does the work. After a refusal the focus may be
    // back in the edit when this returns.
    void enter(const QString &suffix, const QString &text)
    {
        window->edt(suffix)->setFocus();
        window->edt(suffix)->clear();
        type(text);
        press(Qt::Key_Tab);
    }

    // Acts on the search dialog once it shows; `chosenCode` null cancels it.
    // Returns whether the dialog showed.
    bool whenSearchShows(const QVariant &chosenCode, bool picture = false)
    {
        // The function returns before the timer fires, so the outcome is read from `searchShown`,
        // once the key press or click that opens the dialog has come back.
        searchShown = false;
        // A zero timer waits for the next event loop, here the modal dialog's own, so it must be
        // set before the search is opened. The arguments are captured by value because they are
        // gone by the time it fires.
        QTimer::singleShot(0, [this, chosenCode, picture] {
            auto *dialog = qobject_cast<lookup::TF_PesquisaGlobal5 *>(QApplication::activeModalWidget());
            // The timer fires once: if no search dialog is the active modal window at that moment,
            // nothing is clicked and `searchShown` stays false.
            if (!dialog)
                return;
            searchShown = true;
            if (picture)
                test::saveScreenshot(dialog, QStringLiteral("TF_PesquisaGlobal5_Camara"));
            // A null code skips locate() and cancels. A code that is not in the list cancels too,
            // so a test that mistypes its code sees an unchanged group rather than a wrong choice.
            const bool found = !chosenCode.isNull() && dialog->Query.locate(QStringLiteral("Código"), chosenCode);
            dialog->findChild<QAbstractButton *>(found ? QStringLiteral("B_OK") : QStringLiteral("B_Cancela"))->click();
        });
        return true;
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<LookupWindow> window;
    ui::ScriptedMessages messages;
    // Gathers over the whole test, as no test clears it; counts such as "exactly one error"
    // therefore cover every step before them.
    QStringList reported;
    bool searchShown = false;
};

TEST(Placeholder, FollowsTheSuffixWithItsThreeExceptions)
{
    struct Case {
        const char *label;
        const char *placeholder;
    };
    for (const Case &c : {Case{"txtCamara", "<Todas>"}, Case{"txtDestino", "<Todos>"}, Case{"txtProduto", "<Todos>"},
                          Case{"txtPallet", "<Todas>"}, Case{"txtOrdemRecebimento", "<Todos>"},
                          Case{"txtBO", "<Todos>"}, Case{"txtRecepcao", "<Todas>"},
                          Case{"txtOrdemProducao", "<Todas>"}, Case{"txtEnderecO", "<Todas>"}})
        EXPECT_EQ(lookup::placeholderFor(QLatin1String(c.label)), QLatin1String(c.placeholder)) << c.label;
}

TEST_P(LookupFieldsTest, AnEmptyOrZeroCodeShowsThePlaceholderWithoutTheDatabase)
{
    LookupWindow &w = open(LookupMode::Filters);
    // Armed after open(), so the fixture's own inserts have already gone through.
    server->db->failStatement(QString(), QStringLiteral("the database was reached"));   // any statement
    struct Case {
        const char *suffix;
        const char *typed;
        const char *label;
    };
    // " 0" with a leading blank must count as zero, just as "0" does.
    for (const Case &c : {Case{"Camara", "", "<Todas>"}, Case{"Camara", "0", "<Todas>"},
                          Case{"Destino", "0", "<Todos>"}, Case{"BO", "", "<Todos>"},
                          Case{"Recepcao", "0", "<Todas>"}, Case{"Produto", " 0", "<Todos>"}}) {
        const QString suffix = QLatin1String(c.suffix);
        // Tag 99 and the text "antes" are marks that the check must overwrite; without them a
        // check that did nothing could pass.
        w.edt(suffix)->setTag(99);
        w.txt(suffix)->setText(QStringLiteral("antes"));
        enter(suffix, QLatin1String(c.typed));
        EXPECT_EQ(w.txt(suffix)->text(), QLatin1String(c.label)) << c.suffix << " " << c.typed;
        EXPECT_EQ(w.edt(suffix)->Tag(), 0) << c.suffix;
    }
    server->db->clearStatementFault();
    // A statement that ran would have failed with the text set above, so two empty lists show that
    // none did.
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(LookupFieldsTest, AKnownCodeShowsItsDescriptionAndKeepsSequencialOrTheCode)
{
    LookupWindow &w = open(LookupMode::Filters);
    // The camera statement returns only a description, so Tag takes the typed 12; the product
    // below returns a SEQUENCIAL, so 100 leaves 7001.
    enter(QStringLiteral("Camara"), QStringLiteral("12"));
    EXPECT_EQ(w.txt(QStringLiteral("Camara"))->text(), QStringLiteral("Câmara 12 - Resfriados"));
    EXPECT_EQ(w.edt(QStringLiteral("Camara"))->Tag(), 12);
    // Tab steps over the speed button, which takes no focus, straight to the next group's edit.
    EXPECT_EQ(QApplication::focusWidget(), w.edt(QStringLiteral("Produto")));

    enter(QStringLiteral("Produto"), QStringLiteral("100"));
    EXPECT_EQ(w.txt(QStringLiteral("Produto"))->text(), QStringLiteral("Contrafilé resfriado"));
    EXPECT_EQ(w.edt(QStringLiteral("Produto"))->Tag(), 7001);
    EXPECT_TRUE(messages.messages().isEmpty());
    test::saveScreenshot(&w, QStringLiteral("LookupFields"));
}

// A code longer than any registry's (18 digits) is refused in its field
// before any statement runs; 18 digits are still looked up.
TEST_P(LookupFieldsTest, ACodeBeyondEighteenDigitsIsRefusedInItsField)
{
    LookupWindow &w = open(LookupMode::Filters);
    const QString camara = QStringLiteral("Camara");
    struct Case {
        const char *typed;
        const char *warning;
        bool reachesTheDatabase;
    };
    // The 19-digit code would still fit in a signed 64-bit integer, so its refusal shows that
    // digits are counted rather than overflow caught. Eighteen nines pass the length rule, reach
    // the database and get the ordinary "not found" warning instead.
    for (const Case &c : {Case{"123456789012345678901234567890", "Código inválido: informe no máximo 18 dígitos.", false},
                          Case{"1234567890123456789", "Código inválido: informe no máximo 18 dígitos.", false},
                          Case{"999999999999999999", "ATENÇÃO! Camara não localizada.Por favor verifique.", true}}) {
        messages.clear();
        if (!c.reachesTheDatabase)
            server->db->failStatement(QString(), QStringLiteral("the database was reached"));
        enter(camara, QLatin1String(c.typed));
        server->db->clearStatementFault();
        // Comparing the whole list requires exactly one warning, so a code refused for its length
        // must not also be reported as not found.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.warning)}) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), w.edt(camara)) << c.typed;
        EXPECT_EQ(w.edt(camara)->Tag(), 0);
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(LookupFieldsTest, AnUnknownCodeWarnsWithTheSuffixAndKeepsTheFocus)
{
    LookupWindow &w = open(LookupMode::Dialog);
    const QString setor = QStringLiteral("SetorResponsavel");
    // A known code goes first to fill Tag with 41 and the label with "Qualidade"; the unknown 5
    // then has something to wipe.
    enter(setor, QStringLiteral("4"));
    EXPECT_EQ(w.edt(setor)->Tag(), 41);
    EXPECT_EQ(w.txt(setor)->text(), QStringLiteral("Qualidade"));

    enter(setor, QStringLiteral("5"));
    EXPECT_EQ(messages.messages(),
              (QList<ui::ScriptedMessages::Message>{
                  {ui::MessageKind::Warning, QStringLiteral("ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.")}}));
    EXPECT_EQ(w.txt(setor)->text(), QString());
    EXPECT_EQ(w.edt(setor)->Tag(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.edt(setor));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(LookupFieldsTest, TheDialogVariantClearsTheLabelAndTellsValidCodes)
{
    LookupWindow &w = open(LookupMode::Dialog);
    const QString setor = QStringLiteral("SetorResponsavel");
    w.txt(setor)->setText(QStringLiteral("antes"));
    w.edt(setor)->setText(QStringLiteral("0"));
    // check() is called directly, without moving the focus. Zero yields false although it is no
    // error, so a caller can tell "no code" from a valid one, and in this mode the label becomes
    // empty instead of showing a placeholder.
    EXPECT_FALSE(w.fields.field(setor).check());
    EXPECT_EQ(w.txt(setor)->text(), QString());
    w.edt(setor)->setText(QStringLiteral("4"));
    EXPECT_TRUE(w.fields.field(setor).check());
}

TEST_P(LookupFieldsTest, ChoosingARowFillsTheEditAndTheLabelAtOnce)
{
    LookupWindow &w = open(LookupMode::Filters);
    const QString camara = QStringLiteral("Camara");
    for (bool byKey : {true, false}) {
        // Both rounds start with the focus in another group, so the button round shows that
        // choosing a row brings the focus to the group's own edit.
        w.edt(QStringLiteral("Produto"))->setFocus();
        w.edt(camara)->clear();
        if (byKey)
            w.edt(camara)->setFocus();
        // `byKey` doubles as the picture flag, so only the F3 round saves a screenshot.
        whenSearchShows(30, byKey);
        if (byKey)
            press(Qt::Key_F3);
        else
            w.btn(camara)->click();
        EXPECT_TRUE(searchShown);
        // No Tab has been pressed: the choice itself must have filled the edit and run the check
        // that sets label and Tag.
        EXPECT_EQ(w.edt(camara)->text(), QStringLiteral("30"));
        EXPECT_EQ(w.txt(camara)->text(), QStringLiteral("Câmara 30 - Congelados"));
        EXPECT_EQ(w.edt(camara)->Tag(), 30);
        // Asks the window for its own focus widget, which it remembers even if it has not become
        // active again after the dialog closed.
        EXPECT_EQ(w.window()->focusWidget(), w.edt(camara));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LookupFieldsTest, CancellingTheSearchLeavesTheGroupUnchanged)
{
    LookupWindow &w = open(LookupMode::Filters);
    const QString camara = QStringLiteral("Camara");
    enter(camara, QStringLiteral("12"));
    // Tab had moved the focus to the next group, and F3 acts on the edit that holds it.
    w.edt(camara)->setFocus();
    whenSearchShows(QVariant());
    press(Qt::Key_F3);
    EXPECT_TRUE(searchShown);
    EXPECT_EQ(w.edt(camara)->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txt(camara)->text(), QStringLiteral("Câmara 12 - Resfriados"));
    EXPECT_EQ(w.edt(camara)->Tag(), 12);
}

TEST_P(LookupFieldsTest, F3WithTheButtonDisabledDoesNothing)
{
    LookupWindow &w = open(LookupMode::Filters);
    // The button's enabled state governs F3 as well, so disabling the button closes both ways into
    // the search.
    w.btn(QStringLiteral("Camara"))->setEnabled(false);
    w.edt(QStringLiteral("Camara"))->setFocus();
    whenSearchShows(12);
    press(Qt::Key_F3);
    QCoreApplication::processEvents();   // lets the pending check run: it must find no dialog
    EXPECT_FALSE(searchShown);
    EXPECT_EQ(w.edt(QStringLiteral("Camara"))->text(), QString());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_P(LookupFieldsTest, AnErrorOnTheF3PathIsTheFieldsSearchFailure)
{
    LookupWindow &w = open(LookupMode::Filters);
    // The list statement fails: F3 says so in its own words, the button
    // hands the error to the exception window.
    w.edt(QStringLiteral("Pallet"))->setFocus();
    // No answer is scheduled: the failing list statement has to end the search by itself, or the
    // key press would wait on a modal dialog.
    press(Qt::Key_F3);
    EXPECT_EQ(messages.messages(), (QList<ui::ScriptedMessages::Message>{
                                       {ui::MessageKind::Error, QStringLiteral("Falha na pesquisa do Campo (Pallet).")}}));
    EXPECT_TRUE(reported.isEmpty());
    messages.clear();
    w.btn(QStringLiteral("Pallet"))->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(reported.size(), 1);

    // A chosen code the check refuses: its warning, then the F3 failure.
    messages.clear();
    w.edt(QStringLiteral("Produto"))->setFocus();
    // Product 200 is in the list, which does not filter on ATIVO, but the check asks for ATIVO = 1
    // and gets no row, hence "não localizada" for a code just chosen.
    whenSearchShows(200);
    press(Qt::Key_F3);
    EXPECT_TRUE(searchShown);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("ATENÇÃO! Produto não localizada.Por favor verifique."),
                                             QStringLiteral("Falha na pesquisa do Campo (Produto).")}));
    EXPECT_EQ(w.edt(QStringLiteral("Produto"))->Tag(), 0);
}

TEST_P(LookupFieldsTest, ACodeFieldRefusesByItsRulesInOrderEachTheWayItSays)
{
    // A field of controls named as its window likes, with a rule of its own.
    LookupWindow &w = open(LookupMode::Dialog);
    server->db->executeDirect(QStringLiteral("INSERT INTO SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) "
                                             "VALUES (42, 6, 'Expedição', 0)"));
    const QString documento = QStringLiteral("Documento");
    lookup::CodeFieldSetup setup;
    setup.name = documento;
    setup.search.sql = QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE");
    // ATIVO is selected rather than filtered on, so an inactive sector still returns a row and the
    // rule can refuse it in its own words, apart from a missing one.
    setup.check.sql = QStringLiteral("SELECT DESCRICAO, ID_SETOR_INDUSTRIA AS SEQUENCIAL, ATIVO FROM SETOR_INDUSTRIA "
                                    "WHERE CODIGO_SETOR = :CHAVE");
    setup.check.notFound = QStringLiteral("não cadastrado");
    // Each rule pairs a test that must hold for the row with a function that builds the refusal
    // from it: sector 6 has ATIVO 0 and gives "Expedição inativo".
    setup.check.rules = {{[](const db::Query &row) { return row.value(QStringLiteral("ATIVO")).toInt() == 1; },
                         [](const db::Query &row) { return row.value(QStringLiteral("DESCRICAO")).toString() + " inativo"; }}};
    setup.emptyText = QStringLiteral("<Todos>");
    setup.f3ReportsFailure = false;
    struct Case {
        lookup::Refusal refusal;
        const char *typed;
        QString warning, label, leftTyped;
        qint64 id;
        bool focusStays;
    };
    for (const Case &c : {Case{lookup::Refusal::Stay, "5", "não cadastrado", "", "5", 0, true},
                          Case{lookup::Refusal::Stay, "6", "Expedição inativo", "", "6", 0, true},
                          Case{lookup::Refusal::Empty, "6", "Expedição inativo", "", "", 0, true},
                          Case{lookup::Refusal::Keep, "6", "Expedição inativo", "<Todos>", "6", 0, true},
                          Case{lookup::Refusal::Keep, "4", "", "Qualidade", "4", 41, false},
                          Case{lookup::Refusal::Keep, "0", "", "<Todos>", "0", 0, false}}) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(int(c.refusal)));
        setup.check.refusal = c.refusal;
        // Lives for one round only, so the next round can put a field with another refusal on the
        // same controls.
        lookup::CodeField field(&w, {w.edt(documento), w.btn(documento), w.txt(documento)}, setup);
        messages.clear();
        enter(documento, QLatin1String(c.typed));
        EXPECT_EQ(messages.texts(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_EQ(w.txt(documento)->text(), c.label);
        EXPECT_EQ(w.edt(documento)->text(), c.leftTyped);
        EXPECT_EQ(field.id(), c.id);
        EXPECT_EQ(w.edt(documento)->Tag(), c.id);
        EXPECT_EQ(QApplication::focusWidget() == w.edt(documento), c.focusStays);
        w.edt(documento)->clear();
    }

    // Its F3 leaves a failure to the exception window, as its button does.
    lookup::CodeField field(&w, {w.edt(documento), w.btn(documento), w.txt(documento)}, setup);
    messages.clear();
    w.edt(documento)->setFocus();
    press(Qt::Key_F3);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The only error of the whole test, which also shows that the six refusal rounds handed
    // nothing to the exception handler.
    EXPECT_EQ(reported.size(), 1);
}

TEST(CodeFieldSetup, AMissingControlIsRefusedWhenTheFieldIsBuilt)
{
    QDialog window;
    auto *edt = new NumEdit(&window);
    // The edit is given but the button and label are null; the constructor must throw at once,
    // before any key or click could need them.
    EXPECT_THROW(lookup::CodeField(&window, {edt, nullptr, nullptr}, {}), std::logic_error);
}

// Supplies the engines as parameters; without an instantiation googletest has nothing to run the
// TEST_P cases with.
QC_INSTANTIATE_ENGINES(LookupFieldsTest);

TEST(LookupFieldsSetup, AMisnamedControlIsRefusedAtRegistration)
{
    QDialog window;
    auto *edt = new NumEdit(&window);
    // The edit is named correctly, so what addGroup misses are "btnCamara" and "txtCamara". It
    // refuses the group on registration instead of waiting for the first use.
    edt->setObjectName(QStringLiteral("edtCamara"));
    LookupFields fields(&window, LookupMode::Filters);
    EXPECT_THROW(fields.addGroup({QStringLiteral("Camara"), {}, {}}), std::logic_error);
}

} // namespace
