/*
 * Runs the block detail dialog against a server database, typing and clicking as a user would,
 * then compares the widgets, the recorded messages and the stored rows. SetUp builds the database,
 * two blocks with their labels, a release row and the search dialogs; a test then opens the dialog
 * on label 1's block and drives it through the fixture's helpers. Messages and exceptions are
 * collected in two lists that tests assert on. Tests about saving first take a snapshot of the
 * block and history tables and compare it with the tables afterwards.
 */
#include "quality/TF_BloqueioProducaoDetalheEtiqueta.h"

#include "data/WriteTransaction.h"

#include "lookup/dialogs/SearchDialogs.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "support/PlantFixture.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"
#include "ui/widgets/NumEdit.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orbex;
using quality::TF_BloqueioProducaoDetalheEtiqueta;
using test::PlantFixture;
using ui::MessageKind;
using ui::NumEdit;

namespace {

// Records, for each message, whether the session still had a transaction
// open while the message waited for the user.
class MensagensComTransacao : public ui::ScriptedMessages {
public:
    explicit MensagensComTransacao(db::Database &database) : m_database(database) {}
    void show(MessageKind kind, const QString &text) override
    {
        // Sampled before the base class handles the message, so the value is the state at the
        // moment the message came up. Entry n belongs to message n.
        emTransacao << m_database.inTransaction();
        ScriptedMessages::show(kind, text);
    }
    QList<bool> emTransacao;

private:
    db::Database &m_database;
};

// A third sector and a second block reason, both active, to change a block to.
constexpr qint64 NovoSetor = 3, CodigoNovoSetor = 13, NovoMotivo = 4, CodigoNovoMotivo = 24;

class DetalheEtiquetaTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base SetUp can skip or fail the test. Returning here leaves the pointers empty, so
        // nothing below runs without an engine.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Comes before the fixture and the rows below, which work on this database.
        server = std::make_unique<test::ServerDatabase>(engine());   // the module's "Data_Base"
        fx = std::make_unique<PlantFixture>(*server->db);
        // The literals 3 and 13 must stay equal to NovoSetor and CodigoNovoSetor, because the
        // tests compare stored ids and typed codes with those constants.
        server->db->executeDirect(QStringLiteral("INSERT INTO SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, "
                                                 "ATIVO) VALUES (3, 13, 'PRODUCAO', 1)"));
        // Likewise 4 and 24 are NovoMotivo and CodigoNovoMotivo. TIPO 'B' makes it a block reason,
        // so it is accepted under kind "B" and must be missing from the list under kind "D".
        server->db->executeDirect(QStringLiteral("INSERT INTO MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, "
                                                 "DESCRICAO, TIPO, ATIVO) VALUES (4, 24, 'FALHA DE EMBALAGEM', 'B', 1)"));
        label1 = fx->label();
        label2 = fx->label();
        label3 = fx->label();
        bloco = fx->block({label1, label2});
        // The second block is there to stay unchanged: a save that reached beyond the edited block
        // would alter its rows and fail the table comparisons.
        outroBloco = fx->block({label3}, QStringLiteral("DOC-B"));
        // A release row of the block: a save rewrites it too.
        db::Query release(server->db.get());
        // User 'LIBERACAO' and the date of 6 December differ from the block's own 'QUALIDADE' and
        // 5 December, so a save that overwrote user or date in the history would show up in this
        // row.
        release.setText(QStringLiteral(
            "INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, "
            "ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, "
            "OBSERVACAO_PARECER) VALUES (next_id('SQ_HIST_BLOQUEIO_LOTE_ENTRADA'), :L, 1, 2, 0, :D, 'LIBERACAO', :B, "
            "'DOC-1', 'LIBERADO')"));
        release.param(QStringLiteral("L")).setAsInteger(label2);
        release.param(QStringLiteral("D")).setAsDateTime(QDateTime(QDate(2026, 12, 6), QTime(9, 0)));
        release.param(QStringLiteral("B")).setAsInteger(bloco);
        release.execSql();
        lookup::createSearchDialogs();
        // The handler captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Exceptions land in `reported`, where a test can demand that there were none.
        ui::setExceptionHandler([this](QObject *, const std::exception &e) { reported << QString::fromUtf8(e.what()); });
    }
    // Undoes SetUp from the outside in: first the handler that points at this fixture, then the
    // dialog while the search dialogs and the database still exist, then the plant data, and the
    // server last because the others use it. Resetting an empty pointer does nothing, so this part
    // also suits a SetUp that returned early.
    void TearDown() override
    {
        ui::setExceptionHandler(nullptr);
        dialog.reset();
        lookup::freeSearchDialogs();
        fx.reset();
        server.reset();
    }

    // Gives the history id with which the dialog is opened. The condition BLOQUEADO = 1 picks a
    // label's block row and passes over a release row such as the one label 2 has.
    qint64 histOf(qint64 label)
    {
        return test::scalar(*server->db,
                            QStringLiteral("SELECT ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                                           "WHERE ID_LOTE_ENTRADA = :L AND BLOQUEADO = 1"),
                            [label](db::Query &q) { q.param(QStringLiteral("L")).setAsInteger(label); })
            .toLongLong();
    }

    // Every row of a statement, each as its values' texts.
    QList<QStringList> rows(const QString &sql)
    {
        // Reads over the same database object the dialog works with, so inside an open transaction
        // it also sees rows not yet committed.
        db::Query q(server->db.get());
        q.setText(sql);
        q.open();
        QList<QStringList> all;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < q.fieldCount(); ++c)
                values << q.value(r, c).toString();
            all << values;
        }
        return all;
    }
    // The block rows and the history rows, as a save would change them.
    QList<QStringList> blocks()
    {
        // Column positions matter to the save test: index 0 is the block id, 1 to 4 are the values
        // a save changes, and user and date come last. The ORDER BY lets two snapshots be compared
        // row by row.
        return rows(QStringLiteral("SELECT ID_BLOQUEIO_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, "
                                   "NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO "
                                   "FROM BLOQUEIO_LOTE_ENTRADA ORDER BY ID_BLOQUEIO_LOTE_ENTRADA"));
    }
    // Same layout shifted by one: the block id sits at index 1 and the four changed values at 2 to
    // 5, followed by user and date.
    QList<QStringList> history()
    {
        return rows(QStringLiteral("SELECT ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_BLOQUEIO_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, "
                                   "ID_MOTIVO_BLOQUEIO, NUMERO_DOCUMENTO, OBSERVACAO_PARECER, USUARIO, DATA_OPERACAO "
                                   "FROM HIST_BLOQUEIO_LOTE_ENTRADA ORDER BY ID_HIST_BLOQUEIO_LOTE_ENTRADA"));
    }

    // The dialog on label 1's block, as the viewer or for editing, on screen.
    TF_BloqueioProducaoDetalheEtiqueta &open(bool viewer, const QString &tipoOperacao = QStringLiteral("B"))
    {
        // Replaces the dialog of an earlier call, so a loop over cases starts each time from a
        // freshly loaded row.
        dialog = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>();
        // Set before the dialog is opened, so the kind is already in place when Abrir or
        // AbrirSomenteLeitura runs.
        dialog->V_TipoOperacao = tipoOperacao;
        if (viewer)
            dialog->AbrirSomenteLeitura(double(histOf(label1)));
        else
            dialog->Abrir(double(histOf(label1)));
        dialog->show();
        dialog->activateWindow();
        // Focus is checked through QApplication::focusWidget(), which needs an active window.
        // EXPECT is used because ASSERT would not compile in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // The default QWidget is enough for checks of focus, enabled state and palette; name the real
    // class to reach its text or value. A wrong name or class fails the test with the name in the
    // output.
    template <class T = QWidget>
    T *child(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads the row held by the dialog's own query, which shows what an edit did before anything
    // is saved.
    QVariant rowValue(const char *field) const { return dialog->Qr_HistBloqueioLoteEntrada().value(QLatin1String(field)); }

    // Types into a field the way the user does and leaves it with Tab.
    void enter(const char *field, const QString &text)
    {
        auto *edit = child<QLineEdit>(field);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        // Tab goes to whichever widget has the focus after typing, as a real key press would.
        // Leaving the field is what sets off its code check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Sends no Tab, since a plain text editor by default takes that key as a character of the
    // text. The focus moves on when the next field is entered.
    void typeObservation(const QString &text)
    {
        auto *memo = child<QPlainTextEdit>("DBMemo1");
        memo->setFocus();
        memo->clear();
        QTest::keyClicks(memo, text);
    }
    // The changes of a save: sector 13, reason 24, document and observation.
    void editEverything()
    {
        enter("Edt_SetorResponsavel", QString::number(CodigoNovoSetor));
        enter("Edt_MotivoBloqueio", QString::number(CodigoNovoMotivo));
        typeObservation(QStringLiteral("NOVA ANALISE"));
        enter("Edt_NumeroDocumento", QStringLiteral("DOC-2"));
        // Puts the cursor back after the Tab of enter(), and click() on a button does not move the
        // focus, so the save runs while the user is still in this field.
        child("Edt_NumeroDocumento")->setFocus();
    }

    // Once the search dialog shows: notes the codes it lists and picks `code` (null cancels).
    void whenSearchShows(const QVariant &code, QStringList *listed = nullptr)
    {
        // Must be called before the action that opens the search: a modal dialog holds up the
        // caller, and the timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [code, listed] {
            auto *search = qobject_cast<lookup::TF_PesquisaGlobal5 *>(QApplication::activeModalWidget());
            if (!search)
                return;
            if (listed)
                for (int r = 0; r < search->Query.rowCount(); ++r)
                    *listed << search->Query.value(r, 0).toString();
            // A code that the list lacks is treated like null and cancels, so the modal dialog
            // still closes and the test goes on to fail at its own checks instead of hanging.
            const bool found = !code.isNull() && search->Query.locate(QStringLiteral("Código"), code);
            search->findChild<QAbstractButton *>(found ? QStringLiteral("B_OK") : QStringLiteral("B_Cancela"))->click();
        });
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<PlantFixture> fx;
    std::unique_ptr<TF_BloqueioProducaoDetalheEtiqueta> dialog;
    ui::ScriptedMessages messages;
    QStringList reported;
    qint64 label1 = 0, label2 = 0, label3 = 0, bloco = 0, outroBloco = 0;
};

TEST_P(DetalheEtiquetaTest, TheViewerGreysEverythingAndEscLeavesWithoutWriting)
{
    // Built here instead of through open(), because exec() below shows the dialog itself and
    // because the kind is left untouched to check that it reads "B".
    dialog = std::make_unique<TF_BloqueioProducaoDetalheEtiqueta>();
    dialog->AbrirSomenteLeitura(double(histOf(label1)));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Detalhes Bloqueio"));
    EXPECT_EQ(dialog->V_TipoOperacao, QStringLiteral("B"));

    EXPECT_EQ(child<QLabel>("DBText_Usuario")->text(), QStringLiteral("QUALIDADE"));
    EXPECT_EQ(child<QLabel>("DBText_Data")->text(), QStringLiteral("05/12/2026 10:30:00"));
    EXPECT_EQ(child<NumEdit>("Edt_SetorResponsavel")->Value(), PlantFixture::CodigoSetor);
    EXPECT_EQ(child<QLabel>("DBText_DescricaoSetor")->text(), QStringLiteral("QUALIDADE"));
    EXPECT_EQ(child<NumEdit>("Edt_MotivoBloqueio")->Value(), PlantFixture::CodigoMotivoBloqueio);
    EXPECT_EQ(child<QLabel>("DBText_DescricaoMotivo")->text(), QStringLiteral("CONTAMINACAO"));
    EXPECT_EQ(child<QLineEdit>("Edt_NumeroDocumento")->text(), QStringLiteral("DOC-1"));
    EXPECT_EQ(child<QPlainTextEdit>("DBMemo1")->toPlainText(), QStringLiteral("AMOSTRA EM ANALISE"));

    for (const char *name : {"Edt_SetorResponsavel", "Edt_MotivoBloqueio", "btnSetorResponsavel", "btnMotivoBloqueio",
                             "Edt_NumeroDocumento", "B_Grava", "B_Novo"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    // The memo is tested for being read-only and is left out of the disabled list above.
    EXPECT_TRUE(child<QPlainTextEdit>("DBMemo1")->isReadOnly());
    const QColor face = dialog->palette().color(QPalette::Button);
    for (const char *name : {"Edt_SetorResponsavel", "Edt_MotivoBloqueio", "Edt_NumeroDocumento", "DBMemo1"})
        EXPECT_EQ(child(name)->palette().color(QPalette::Disabled, QPalette::Base), face) << name;

    // Novo, Grava, Sair: the exit button last.
    QStringList order;
    QLayout *bar = child("ToolBar1")->layout();
    for (int i = 0; i < bar->count(); ++i)
        if (QWidget *w = bar->itemAt(i)->widget())
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"B_Novo", "B_Grava", "B_Sair"}));

    // The snapshot runs statements of its own, so it has to be taken before the failure is armed
    // on the next line.
    const auto before = std::make_pair(blocks(), history());
    // Arms the very first statement from here on to fail. If the viewer touched the database while
    // open, the error text would turn up in the messages or in `reported`.
    server->db->failAtStatement(1, QStringLiteral("the viewer ran a statement"));
    // Queued ahead of exec(), which blocks until the dialog closes. Escape goes to the focused
    // widget, or to the dialog itself when nothing has the focus.
    QTimer::singleShot(0, [this] {
        if (QTest::qWaitForWindowActive(dialog.get()))
            test::saveScreenshot(dialog.get(), QStringLiteral("TF_BloqueioProducaoDetalheEtiqueta"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    // Disarmed before the tables are read again, or this test's own query would be the one to
    // fail.
    server->db->failAtStatement(0);
    EXPECT_EQ(std::make_pair(blocks(), history()), before);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DetalheEtiquetaTest, LeavingACodeFieldChecksTheCode)
{
    // One code typed into one field under one kind. `descricao` and `id` name the fields of the
    // dialog's row to check afterwards; an identifier of 0 stands for a null id.
    struct Case {
        const char *field;
        const char *tipo;
        qint64 code;
        QString warning;     // empty: accepted
        const char *descricao, *id;
        QString description;
        qint64 identifier;
    };
    const Case cases[] = {
        {"Edt_MotivoBloqueio", "B", PlantFixture::CodigoMotivoDesbloqueio,
         QStringLiteral("Motivo Bloqueio LIBERADO APOS ANALISE não é do tipo de Bloqueio."), "DESCRICAO_MOTIVO",
         "ID_MOTIVO_BLOQUEIO", {}, 0},
        {"Edt_MotivoBloqueio", "D", PlantFixture::CodigoMotivoBloqueio,
         QStringLiteral("Motivo Bloqueio CONTAMINACAO não é do tipo de Desbloqueio."), "DESCRICAO_MOTIVO",
         "ID_MOTIVO_BLOQUEIO", {}, 0},
        {"Edt_MotivoBloqueio", "B", PlantFixture::CodigoMotivoInativo,
         QStringLiteral("Motivo Bloqueio TEMPERATURA inativo no sistema."), "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO",
         {}, 0},
        {"Edt_MotivoBloqueio", "B", 99, QStringLiteral("Motivo Bloqueio inválido ou não cadastrado."),
         "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO", {}, 0},
        {"Edt_MotivoBloqueio", "B", CodigoNovoMotivo, {}, "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO",
         QStringLiteral("FALHA DE EMBALAGEM"), NovoMotivo},
        {"Edt_SetorResponsavel", "B", PlantFixture::CodigoSetorInativo,
         QStringLiteral("Setor Responsável EXPEDICAO inativo no sistema."), "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA",
         {}, 0},
        {"Edt_SetorResponsavel", "B", 99, QStringLiteral("Setor Responsável inválido ou não cadastrado."),
         "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA", {}, 0},
        {"Edt_SetorResponsavel", "B", CodigoNovoSetor, {}, "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA",
         QStringLiteral("PRODUCAO"), NovoSetor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.code) + " " + c.tipo);
        // The recorder is shared by the whole test, so without this a warning from the previous
        // case would count against the next.
        messages.clear();
        open(false, QLatin1String(c.tipo));
        enter(c.field, QString::number(c.code));
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
            // An accepted code lets Tab move on to another widget.
            EXPECT_NE(QApplication::focusWidget(), child(c.field));
        } else {
            EXPECT_EQ(messages.messages(), (QList<ui::ScriptedMessages::Message>{{MessageKind::Warning, c.warning}}));
            EXPECT_EQ(QApplication::focusWidget(), child(c.field));   // the user stays in the field
        }
        // A refused code must leave no trace in the row: 99 ends with an empty description and a
        // null id, while reason 24 under "B" ends with FALHA DE EMBALAGEM and id 4.
        EXPECT_EQ(rowValue(c.descricao).toString(), c.description);
        EXPECT_EQ(rowValue(c.id).toLongLong(), c.identifier);
        // A null also converts to 0, so the line above cannot tell a cleared id from a stored 0;
        // this one can.
        EXPECT_EQ(rowValue(c.id).isNull(), c.identifier == 0);
        // The view compares characters; == on two plain C strings would compare their addresses.
        const char *label = QByteArrayView(c.field) == "Edt_MotivoBloqueio" ? "DBText_DescricaoMotivo" : "DBText_DescricaoSetor";
        EXPECT_EQ(child<QLabel>(label)->text(), c.description);
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DetalheEtiquetaTest, SearchesListTheActiveCodesOfTheDialogsKind)
{
    open(false, QStringLiteral("D"));
    QStringList listed;
    child("Edt_MotivoBloqueio")->setFocus();
    whenSearchShows(PlantFixture::CodigoMotivoDesbloqueio, &listed);
    QTest::keyClick(child("Edt_MotivoBloqueio"), Qt::Key_F3);
    // The active block reasons, among them the added code 24, must be missing here because the
    // dialog's kind is "D".
    EXPECT_EQ(listed, QStringList{QString::number(PlantFixture::CodigoMotivoDesbloqueio)});
    EXPECT_EQ(rowValue("ID_MOTIVO_BLOQUEIO").toLongLong(), PlantFixture::MotivoDesbloqueio);
    EXPECT_EQ(child<QLabel>("DBText_DescricaoMotivo")->text(), QStringLiteral("LIBERADO APOS ANALISE"));

    // The helper appends, so the codes of the previous search have to go first.
    listed.clear();
    whenSearchShows(CodigoNovoSetor, &listed);
    child<QToolButton>("btnSetorResponsavel")->click();
    // The inactive sector is absent although the fixture has one. The comparison also fixes the
    // order in which the codes are listed.
    EXPECT_EQ(listed, (QStringList{QString::number(PlantFixture::CodigoSetor), QString::number(CodigoNovoSetor)}));
    EXPECT_EQ(child<NumEdit>("Edt_SetorResponsavel")->Value(), CodigoNovoSetor);
    EXPECT_EQ(rowValue("ID_SETOR_INDUSTRIA").toLongLong(), NovoSetor);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The kind switches the list's filter blocks and never goes into its text:
    // a kind that is no letter lists the release reasons, nothing more.
    dialog->V_TipoOperacao = QStringLiteral("D' OR 'X' = 'X");
    listed.clear();
    whenSearchShows(QVariant(), &listed);
    child<QToolButton>("btnMotivoBloqueio")->click();
    EXPECT_EQ(listed, QStringList{QString::number(PlantFixture::CodigoMotivoDesbloqueio)});
    EXPECT_TRUE(reported.isEmpty());
}

TEST_P(DetalheEtiquetaTest, ADocumentOfBlanksIsRefused)
{
    open(false);
    const auto before = std::make_pair(blocks(), history());
    // Three blanks are not an empty text, so a check for emptiness alone would let them through.
    enter("Edt_NumeroDocumento", QStringLiteral("   "));
    child<QToolButton>("B_Grava")->click();
    EXPECT_EQ(messages.messages(),
              (QList<ui::ScriptedMessages::Message>{
                  {MessageKind::Error,
                   QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".")}}));
    // enter() had already left the field with Tab, so finding the focus here shows that the
    // refusal brought the user back.
    EXPECT_EQ(QApplication::focusWidget(), child("Edt_NumeroDocumento"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(std::make_pair(blocks(), history()), before);
}

TEST_P(DetalheEtiquetaTest, SavingRewritesTheBlockAndEveryHistoryRowOfItButNotUserOrDate)
{
    open(false);
    // Taken before the edit and then altered by hand below, so user, date and the other block's
    // rows are expected exactly as they were.
    auto expectedBlocks = blocks();
    auto expectedHistory = history();
    editEverything();
    child<QToolButton>("B_Grava")->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());

    // Listed in the column order of blocks() and history(). For i = 0 the sector id 3 goes to
    // index 1 of a block row and index 2 of a history row; for i = 3 the observation goes to 4 and
    // 5.
    const QStringList changed{QString::number(NovoSetor), QString::number(NovoMotivo), QStringLiteral("DOC-2"),
                              QStringLiteral("NOVA ANALISE")};
    for (QStringList &row : expectedBlocks)
        if (row[0] == QString::number(bloco))
            for (int i = 0; i < changed.size(); ++i)
                row[1 + i] = changed[i];
    // Counted so that the test cannot pass merely because no history row matched the block.
    int rewritten = 0;
    for (QStringList &row : expectedHistory)
        if (row[1] == QString::number(bloco)) {
            ++rewritten;
            for (int i = 0; i < changed.size(); ++i)
                row[2 + i] = changed[i];
        }
    EXPECT_EQ(rewritten, 3);   // both labels' block rows and the release row
    EXPECT_EQ(blocks(), expectedBlocks);
    EXPECT_EQ(history(), expectedHistory);
}

TEST_P(DetalheEtiquetaTest, AFailedSaveTellsWhyChangesNothingAndKeepsTheDialogOpen)
{
    open(false);
    const auto before = std::make_pair(blocks(), history());
    editEverything();
    // A local recorder takes the place of the fixture's for this save, since the transaction state
    // is needed along with the text.
    MensagensComTransacao mensagens(*server->db);
    // The history rows, after the block's own row.
    server->db->failStatement(QStringLiteral("UPDATE HIST_BLOQUEIO_LOTE_ENTRADA"), QStringLiteral("falha simulada"));
    child<QToolButton>("B_Grava")->click();
    EXPECT_EQ(mensagens.messages(),
              (QList<ui::ScriptedMessages::Message>{
                  {MessageKind::Error, QStringLiteral("Falha ao gravar dados do Bloqueio!\r\nfalha simulada")}}));
    // Rolled back before the message waits for the user: nothing stays locked meanwhile.
    EXPECT_EQ(mensagens.emTransacao, QList<bool>{false});
    // Kept open with what was typed, to try again or leave.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The failing statement comes after the block's own update, so equal tables show that this
    // first update was undone as well.
    EXPECT_EQ(std::make_pair(blocks(), history()), before);
}

// A transaction the host already had open is not the dialog's: the save is
// refused with the dialog's failure text, writes nothing, and the host's
// transaction stays open for the host to end.
TEST_P(DetalheEtiquetaTest, ASaveInsideAHostTransactionIsRefusedAndLeftToTheHost)
{
    open(false);
    editEverything();
    // Started after the edits, so the code checks made on leaving the fields run outside it and
    // the save alone meets the open transaction.
    server->db->startTransaction();
    // Read inside the host's transaction, like the comparison further down, so even an uncommitted
    // write by the dialog would be noticed.
    const auto before = std::make_pair(blocks(), history());
    child<QToolButton>("B_Grava")->click();
    EXPECT_EQ(messages.messages(),
              (QList<ui::ScriptedMessages::Message>{
                  {MessageKind::Error,
                   QStringLiteral("Falha ao gravar dados do Bloqueio!\r\n") + TransactionAlreadyOpen().message()}}));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // An ASSERT, because the rollback at the end makes sense only while the host's transaction is
    // still open.
    ASSERT_TRUE(server->db->inTransaction());
    EXPECT_EQ(std::make_pair(blocks(), history()), before);
    server->db->rollback();
}

} // namespace

// TEST_P bodies do not run until their suite is instantiated; this supplies the engines as the
// parameter.
QC_INSTANTIATE_ENGINES(DetalheEtiquetaTest);
