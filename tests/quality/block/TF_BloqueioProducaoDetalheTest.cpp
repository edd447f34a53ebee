// The block dialog on both engines: its texts by operation, its checks in
// order, and the run of the block on the labels it was handed in a
// transaction of its own.
#include "BlockTestSupport.h"
#include "quality/data/BloqueioLoteEntrada.h"

#include "data/WriteTransaction.h"
#include "lookup/dialogs/SearchDialogs.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "quality/TF_BloqueioProducaoDetalhe.h"
#include "support/Screenshots.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"
#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace orbex;
using quality::TF_BloqueioProducaoDetalhe;
using test::PlantFixture;
using Kind = ui::MessageKind;
using Message = ui::ScriptedMessages::Message;

// Records, for each message, whether the session still had a transaction
// open while the message waited for the user.
class MensagensComTransacao : public ui::ScriptedMessages {
public:
    explicit MensagensComTransacao(db::Database &database) : m_database(database) {}
    void show(Kind kind, const QString &text) override
    {
        // Sampled before the base class handles the message. There is one entry per message, so a
        // list holding a single false means exactly one message, shown with no transaction open.
        emTransacao << m_database.inTransaction();
        ScriptedMessages::show(kind, text);
    }
    QList<bool> emTransacao;

private:
    db::Database &m_database;
};

// What a test types into the dialog. The tests fill it by position, so the order of the fields
// matters. The operation is not typed: preenche ignores it, and the dialog gets it from dialogo().
struct Entrada {
    QString operacao;
    QString setor, motivo, documento, parecer;
};

// Fixture with two fresh labels per test and helpers that build, fill and run the dialog on them.
// An exception that reaches the handler is collected and fails the test in TearDown, so a refusal
// or failure has to show up as a message instead.
class BloqueioProducaoDetalhe : public test::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // The lambda captures this, so TearDown has to remove it before the fixture goes away.
        ui::setExceptionHandler([this](QObject *, const std::exception &e) { reported << QString::fromUtf8(e.what()); });
        labels = {fx->label(), fx->label()};
    }
    void TearDown() override
    {
        EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
        ui::setExceptionHandler(nullptr);
        BlockTest::TearDown();
    }

    // Builds the dialog without showing it, as an opener would hand it over: operation, company
    // and labels are set first, and the caller then shows or executes it.
    std::unique_ptr<TF_BloqueioProducaoDetalhe> dialogo(const QString &operacao)
    {
        auto d = std::make_unique<TF_BloqueioProducaoDetalhe>();
        d->tipoOperacao = operacao;
        d->V_CodigoEmpresa = PlantFixture::Empresa;
        d->V_Identificadores = labels;
        return d;
    }

    // Sets the texts directly without moving the focus, so nothing that depends on leaving a field
    // has happened yet when it returns.
    static void preenche(TF_BloqueioProducaoDetalhe &d, const Entrada &e)
    {
        d.edtSetorResponsavel()->setText(e.setor);
        d.edtMotivoBloqueio()->setText(e.motivo);
        d.Edt_NumeroDocumento()->setText(e.documento);
        d.Memo_Observacao()->setPlainText(e.parecer);
    }

    // Shows the dialog modally, fills it and presses the button (`falha`: a
    // piece of the text of the statement that fails, none when empty); a
    // dialog still open afterwards is closed, as the user would.
    int executa(TF_BloqueioProducaoDetalhe &d, const Entrada &e, const QString &falha = {})
    {
        // exec() blocks, so the typing and the click are queued to run inside its loop. Capturing
        // by reference holds because executa does not return before exec() does.
        QTimer::singleShot(0, &d, [&] {
            preenche(d, e);
            // Through the fields as the user goes, so that the descriptions show.
            d.activateWindow();
            // Focus changes only take effect in an active window, so the walk through the fields
            // has to wait for it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            for (QWidget *field : {static_cast<QWidget *>(d.edtSetorResponsavel()),
                                   static_cast<QWidget *>(d.edtMotivoBloqueio()),
                                   static_cast<QWidget *>(d.Memo_Observacao())})
                field->setFocus();
            test::saveScreenshot(&d, QStringLiteral("TF_BloqueioProducaoDetalhe"));
            if (!falha.isEmpty())
                db().failStatement(falha, QStringLiteral("falha simulada"));
            // The fault is armed just before this click and cleared right after it, so neither the
            // lookups made while filling nor the test's later queries can run into it.
            d.B_Bloquear()->click();
            db().clearStatementFault();
            if (d.isVisible()) {
                // Only ever set to true, so after a second executa in the same test it may still
                // tell of the first run.
                aindaAberto = true;
                d.reject();
            }
        });
        // Rejected comes back both when the dialog closes itself that way and when it was left
        // open and closed above. Only aindaAberto tells the two apart.
        return d.exec();
    }

    std::vector<qint64> labels;
    QStringList reported;
    bool aindaAberto = false;
};

TEST_P(BloqueioProducaoDetalhe, TextsFollowTheOperation)
{
    for (const bool bloqueio : {true, false}) {
        auto d = dialogo(bloqueio ? QStringLiteral("B") : QStringLiteral("D"));
        if (!bloqueio)
            d->Edt_NumeroDocumento()->setText(QStringLiteral("DOC-9"));   // the opener's, releasing one document
        d->show();
        EXPECT_EQ(d->windowTitle(), bloqueio ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
        EXPECT_EQ(d->B_Bloquear()->text(), bloqueio ? QStringLiteral("&Bloquear") : QStringLiteral("Des&bloquear"));
        EXPECT_EQ(d->B_Bloquear()->toolTip(),
                  bloqueio ? QStringLiteral("Bloquear Produção") : QStringLiteral("Desbloquear Produção"));
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblMotivoBloqueio"))->text(),
                  bloqueio ? QStringLiteral("Motivo Bloqueio") : QStringLiteral("Motivo Desbloqueio"));
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("Lbl_ObservacaoParecer"))->text(),
                  bloqueio ? QStringLiteral("Observação") : QStringLiteral("Parecer"));
        // For a release the document number is shown but cannot be edited. The opener's DOC-9 has
        // to survive show(), while a block starts with an empty, enabled field.
        EXPECT_EQ(d->Edt_NumeroDocumento()->isEnabled(), bloqueio);
        EXPECT_EQ(d->Edt_NumeroDocumento()->text(), bloqueio ? QString() : QStringLiteral("DOC-9"));
        // The Active group is named on both sides because a disabled widget would otherwise answer
        // with its Disabled colours, and the comparison would depend on the state just checked.
        EXPECT_EQ(d->Edt_NumeroDocumento()->palette().color(QPalette::Active, QPalette::Base),
                  d->palette().color(QPalette::Active, bloqueio ? QPalette::Base : QPalette::Button));
    }
}

// The searches list the active sectors and the active reasons of the
// operation's kind; a choice fills the code, its description and the tag.
TEST_P(BloqueioProducaoDetalhe, SearchesOfferTheActiveCodesOfTheOperation)
{
    // Created once for both operations, before any search button is pressed, and freed after the
    // loop.
    lookup::createSearchDialogs();
    for (const bool bloqueio : {true, false}) {
        auto d = dialogo(bloqueio ? QStringLiteral("B") : QStringLiteral("D"));
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        // Presses the search button of the named field, picks a code and returns the codes that
        // were offered. The click blocks in the modal search, so the choice is queued beforehand.
        // If no search window comes up, the list stays empty and the caller's comparison fails.
        const auto escolhe = [&](const QString &grupo, qint64 codigo) {
            QList<qint64> oferecidos;
            QTimer::singleShot(0, [&] {
                auto *search = qobject_cast<lookup::TF_PesquisaGlobal5 *>(QApplication::activeModalWidget());
                if (!search)
                    return;
                // The offered codes are read from the first column before locate() moves to the
                // wanted row.
                for (int row = 0; row < search->Query.rowCount(); ++row)
                    oferecidos << search->Query.value(row, 0).toLongLong();
                search->Query.locate(QStringLiteral("Código"), codigo);
                search->findChild<QAbstractButton *>(QStringLiteral("B_OK"))->click();
            });
            d->findChild<QAbstractButton *>(QStringLiteral("btn") + grupo)->click();
            return oferecidos;
        };
        // The whole list is compared, so an inactive sector that slipped into the search would
        // fail here, not just a missing active one.
        EXPECT_EQ(escolhe(QStringLiteral("SetorResponsavel"), PlantFixture::CodigoSetor),
                  (QList<qint64>{PlantFixture::CodigoSetor}));
        // Each operation has a reason of its own kind. The comparison below demands that it is the
        // only one offered, so the other kind must be absent.
        const qint64 motivo = bloqueio ? PlantFixture::CodigoMotivoBloqueio : PlantFixture::CodigoMotivoDesbloqueio;
        EXPECT_EQ(escolhe(QStringLiteral("MotivoBloqueio"), motivo), (QList<qint64>{motivo}));
        EXPECT_EQ(d->edtMotivoBloqueio()->text(), QString::number(motivo));
        // The field's text holds the code the user sees, while the tag holds the fixture's
        // separate value for the same record. Both have to follow the choice.
        EXPECT_EQ(d->edtMotivoBloqueio()->Tag(), bloqueio ? PlantFixture::MotivoBloqueio : PlantFixture::MotivoDesbloqueio);
        EXPECT_EQ(d->edtSetorResponsavel()->Tag(), PlantFixture::Setor);
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("txtMotivoBloqueio"))->text(),
                  bloqueio ? QStringLiteral("CONTAMINACAO") : QStringLiteral("LIBERADO APOS ANALISE"));
    }
    lookup::freeSearchDialogs();
}

TEST_P(BloqueioProducaoDetalhe, ChecksRefuseInOrderAndKeepTheDialogOpen)
{
    const QString setor = QString::number(PlantFixture::CodigoSetor);
    const QString bloqueio = QString::number(PlantFixture::CodigoMotivoBloqueio);
    const QString desbloqueio = QString::number(PlantFixture::CodigoMotivoDesbloqueio);
    const QString semSetor = QStringLiteral(
        "OPERAÇÃO NÃO PERMITIDA! É necessário informar um Setor Responsável Válido. Por favor verifique.");
    const QString setorDesconhecido = QStringLiteral("ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.");
    const QString motivoDesconhecido = QStringLiteral("ATENÇÃO! MotivoBloqueio não localizada.Por favor verifique.");
    const QString semMotivo =
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar um Motivo Válido. Por favor verifique.");
    const QString semDocumento =
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário informar o campo \"Número Documento\".");
    const QString semParecer =
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário informar o Parecer!.");
    const QString parecerCurto = QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para realizar o Desbloqueio, é necessário "
                                                "informar o Parecer com valor maior que 10 caracteres!.");
    // Each row spoils one field and leaves the others acceptable for its operation, so the warning
    // and the focused field point at that check alone. The release rows leave the document empty
    // and are not refused for it, just as an empty observation does not stop a block. The opinion
    // is measured without its surrounding blanks: the one made of blanks, newline and tab counts
    // as missing, and the last one has 15 characters but only 10 after trimming, which is one too
    // few.
    const struct {
        Entrada entrada;
        QString aviso;
        const char *foco;
    } casos[] = {
        {{"B", "", bloqueio, "NF 1", ""}, semSetor, "edtSetorResponsavel"},
        {{"B", "0", bloqueio, "NF 1", ""}, semSetor, "edtSetorResponsavel"},
        {{"B", QString::number(PlantFixture::CodigoSetorInativo), bloqueio, "NF 1", ""}, setorDesconhecido,
         "edtSetorResponsavel"},
        {{"B", "99", bloqueio, "NF 1", ""}, setorDesconhecido, "edtSetorResponsavel"},
        {{"B", setor, "", "NF 1", ""}, semMotivo, "edtMotivoBloqueio"},
        {{"B", setor, desbloqueio, "NF 1", ""}, motivoDesconhecido, "edtMotivoBloqueio"},   // a release reason
        {{"B", setor, QString::number(PlantFixture::CodigoMotivoInativo), "NF 1", ""}, motivoDesconhecido,
         "edtMotivoBloqueio"},
        {{"B", setor, bloqueio, "   ", "Observação qualquer"}, semDocumento, "Edt_NumeroDocumento"},
        {{"D", setor, bloqueio, "", "Parecer suficiente"}, motivoDesconhecido, "edtMotivoBloqueio"},   // a block reason
        {{"D", setor, desbloqueio, "", " \n\t "}, semParecer, "Memo_Observacao"},
        {{"D", setor, desbloqueio, "", "   1234567890 \n"}, parecerCurto, "Memo_Observacao"},
    };
    // Taken once for all cases, so a write by any of the refusals shows up in the comparison after
    // the loop.
    const QStringList antes = snapshot();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.aviso.toStdString() + " / " + caso.entrada.parecer.toStdString());
        // A recorder per case, so that each comparison sees only its own warning.
        ui::ScriptedMessages messages;
        auto d = dialogo(caso.entrada.operacao);
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        preenche(*d, caso.entrada);
        // The fields were filled without being visited, so the click alone has to find the unknown
        // codes.
        d->B_Bloquear()->click();
        EXPECT_EQ(messages.messages(), (QList<Message>{{Kind::Warning, caso.aviso}}));
        EXPECT_TRUE(d->isVisible());
        // validou tells that sector and reason were accepted. It is therefore true only in the
        // cases refused later, over the document or the opinion, and false in all cases refused
        // over one of the two codes.
        EXPECT_EQ(d->validou, caso.aviso == semDocumento || caso.aviso == semParecer || caso.aviso == parecerCurto);
        // With no focused widget the name is empty, which fails the comparison instead of
        // dereferencing null.
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromLatin1(caso.foco));
    }
    EXPECT_EQ(snapshot(), antes);
}

TEST_P(BloqueioProducaoDetalhe, AnOpinionOfElevenCharactersReleasesTheLabels)
{
    // The labels have to be blocked first, or there would be nothing to release.
    fx->block(labels);
    ui::ScriptedMessages messages;
    auto d = dialogo(QStringLiteral("D"));
    // Without its blanks the opinion has 11 characters, one more than the longest that is refused.
    // Typed, it has 15, as many as the refused one in the test above, so only the trimmed length
    // can make the difference.
    EXPECT_EQ(executa(*d, {"D", QString::number(PlantFixture::CodigoSetor),
                           QString::number(PlantFixture::CodigoMotivoDesbloqueio), "", "  12345678901  "}),
              QDialog::Accepted);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(flags(labels), (std::vector<int>{0, 0}));
    // The opinion is kept as typed.
    EXPECT_EQ(test::scalar(db(), QStringLiteral("SELECT MIN(OBSERVACAO_PARECER) FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                                                "WHERE BLOQUEADO = 0")),
              QVariant(QStringLiteral("  12345678901  ")));
}

// Runs the same input twice: first with a fault in the middle of the write, then without it. The
// second run also shows that the failed one left nothing in its way.
TEST_P(BloqueioProducaoDetalhe, ABlockCommitsAndAcceptsAFailureRollsBackAndRejects)
{
    const Entrada entrada{"B", QString::number(PlantFixture::CodigoSetor),
                          QString::number(PlantFixture::CodigoMotivoBloqueio), "NF 4711", "Amostra em análise"};
    {
        MensagensComTransacao messages(db());
        // Compared after the failure: the block row that had already been written must be gone
        // again, not only the history rows that never arrived.
        const QStringList antes = snapshot();
        auto d = dialogo(QStringLiteral("B"));
        // The block row is written, then its history rows fail.
        EXPECT_EQ(executa(*d, entrada, QStringLiteral("INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA")), QDialog::Rejected);
        EXPECT_TRUE(aindaAberto);   // kept open with what was typed, to try again; the user left it
        EXPECT_EQ(messages.messages(),
                  (QList<Message>{{Kind::Error, QStringLiteral("Falha ao Bloquear os Produtos da Produção!\nfalha simulada")}}));
        // Rolled back before the message waits for the user: nothing stays locked meanwhile.
        EXPECT_EQ(messages.emTransacao, (QList<bool>{false}));
        EXPECT_EQ(snapshot(), antes);
    }
    {
        ui::ScriptedMessages messages;
        auto d = dialogo(QStringLiteral("B"));
        EXPECT_EQ(executa(*d, entrada), QDialog::Accepted);
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(flags(labels), (std::vector<int>{1, 1}));
        EXPECT_EQ(linhasClausulaIn(), 0);
        // A second connection sees only committed rows, so this proves the commit, which the
        // dialog's own connection could not. The count of 2 is one history row per label.
        auto other = server->another(QStringLiteral("Other"));
        EXPECT_EQ(test::count(*other, QStringLiteral("SELECT COUNT(*) FROM HIST_BLOQUEIO_LOTE_ENTRADA "
                                                     "WHERE NUMERO_DOCUMENTO = 'NF 4711' AND BLOQUEADO = 1")),
                  2);
    }
}

// A transaction the host already had open on the shared connection is not
// the dialog's: the dialog refuses to run inside it, says why, and neither
// commits nor rolls back the host's work.
TEST_P(BloqueioProducaoDetalhe, AHostTransactionAlreadyOpenIsRefusedAndLeftToTheHost)
{
    // The label made next belongs to this open transaction and is not committed yet, which makes
    // it the witness for the host's work.
    db().startTransaction();
    const qint64 doHost = fx->label();
    // Taken on the same connection, so it already includes the uncommitted label.
    const QStringList antes = snapshot();
    ui::ScriptedMessages messages;
    auto d = dialogo(QStringLiteral("B"));
    // The input is valid, so the open transaction is the only reason left to refuse. The dialog
    // stays open after the message, and executa closes it.
    EXPECT_EQ(executa(*d, {"B", QString::number(PlantFixture::CodigoSetor),
                           QString::number(PlantFixture::CodigoMotivoBloqueio), "NF 4711", ""}),
              QDialog::Rejected);
    EXPECT_EQ(messages.messages(),
              (QList<Message>{{Kind::Error, QStringLiteral("Falha ao Bloquear os Produtos da Produção!\n")
                                                + TransactionAlreadyOpen().message()}}));
    // Fatal, because the commit below needs the host's transaction to be still open.
    ASSERT_TRUE(db().inTransaction());
    // An equal snapshot rules out both a write by the dialog and a rollback, which would have
    // taken the host's label away.
    EXPECT_EQ(snapshot(), antes);
    db().commit();
    // After the host's own commit the label is there, so its transaction was still usable and not
    // just formally open.
    EXPECT_EQ(test::count(db(), QStringLiteral("SELECT COUNT(*) FROM LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1").arg(doHost)),
              1);
}

TEST_P(BloqueioProducaoDetalhe, SairAndEscWriteNothing)
{
    const QStringList antes = snapshot();
    for (const bool esc : {false, true}) {
        auto d = dialogo(QStringLiteral("B"));
        QTimer::singleShot(0, d.get(), [&] {
            // The input would pass the checks, so nothing but the way of leaving keeps the block
            // from being written.
            preenche(*d, {"B", QString::number(PlantFixture::CodigoSetor),
                          QString::number(PlantFixture::CodigoMotivoBloqueio), "NF 1", ""});
            // The key goes to an edit field, not to the dialog, as it would while the user is
            // typing. The field has to let it through for the dialog to close.
            if (esc)
                QTest::keyClick(d->Edt_NumeroDocumento(), Qt::Key_Escape);
            else
                d->findChild<QToolButton *>(QStringLiteral("B_Sair"))->click();
        });
        EXPECT_EQ(d->exec(), QDialog::Rejected);
    }
    EXPECT_EQ(snapshot(), antes);
}

TEST_P(BloqueioProducaoDetalhe, TheMemoTakesTabsAndAtMost2000Characters)
{
    auto d = dialogo(QStringLiteral("D"));
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    QPlainTextEdit *memo = d->Memo_Observacao();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    // In many forms Tab moves to the next field. Here it has to insert a character, and the focus
    // check below confirms that the memo kept it.
    QTest::keyClick(memo, Qt::Key_Tab);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\tb"));
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // Leaves room for exactly two characters. With the limit of 2000 from the test's name that is
    // 1998 times x, so of the five pasted at the start only 12 goes in.
    memo->setPlainText(QString(quality::TamanhoObservacao - 2, QLatin1Char('x')));
    memo->moveCursor(QTextCursor::Start);
    memo->insertPlainText(QStringLiteral("12345"));   // a paste keeps what fits
    // The pasted text is what gets cut: the x characters that were there all remain, though the
    // paste went in before them.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("12") + QString(quality::TamanhoObservacao - 2, QLatin1Char('x')));
    // The memo is now full, so a typed character has to be dropped. A y is used because it cannot
    // be mistaken for the x filling.
    QTest::keyClicks(memo, QStringLiteral("y"));
    EXPECT_EQ(memo->toPlainText().size(), quality::TamanhoObservacao);
    EXPECT_FALSE(memo->toPlainText().contains(QLatin1Char('y')));
}

QC_INSTANTIATE_ENGINES(BloqueioProducaoDetalhe);

} // namespace
