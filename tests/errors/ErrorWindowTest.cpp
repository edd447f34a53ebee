/*
 * Checks how an exception becomes the text of the error window: translated through the table
 * TRADUCAO_MENSAGEM_ERRO when a pattern there matches, raw otherwise, with the raw text kept
 * beside it. Translate blocks while the window is up, so `translate` queues a timer beforehand
 * that inspects and closes the window from inside that wait, then returns what it saw. The window
 * is one shared object that the fixtures create before each test and free after it. Tests on a
 * server fill the table first; the others run without a database and also watch the plain message
 * boxes.
 */
#include "ErrorWindowFixture.h"
#include "errors/TF_Erro.h"
#include "support/Screenshots.h"
#include "support/ServerDatabase.h"
#include "ui/Guard.h"
#include "ui/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

using namespace orbex;
using errors::F_Erro;
using errors::TF_Erro;

namespace {

// The child is looked up on every call because each test has a new window; a stored pointer would
// dangle.
QPlainTextEdit *memo() { return F_Erro()->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")); }
QAction *action(const char *name) { return F_Erro()->findChild<QAction *>(QLatin1String(name)); }

// What the user saw of one error.
struct Shown {
    bool modal = false;       // the error window was the active modal window
    QString text;             // the memo
    QWidget *owner = nullptr;
    // Neither Accepted (1) nor Rejected (0), so a run that set no result can be told apart.
    int result = -1;
};

// Hands the error to Translate and, once the window is up, records it and
// runs `act` on it; closes it with "&OK" when `act` leaves it open.
Shown translate(const std::exception &error, const std::function<void()> &act = {})
{
    Shown shown;
    // Queued before Translate is called, this fires in the window's own event loop. The references
    // to locals hold because Translate returns only after the window has closed.
    QTimer::singleShot(0, [&] {
        shown.modal = QApplication::activeModalWidget() == F_Erro();
        // If the window is not up there is nothing to click; `modal` stays false and the caller's
        // check fails.
        if (!shown.modal)
            return;
        shown.text = memo()->toPlainText();
        shown.owner = F_Erro()->parentWidget();
        if (act)
            act();
        // `act` may have closed the window already, and then a click would hide which of the two
        // did it.
        if (F_Erro()->isVisible())
            F_Erro()->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    });
    // The window is reused between errors, so the result of an earlier one is wiped before this
    // run.
    F_Erro()->setResult(-1);
    F_Erro()->Translate(nullptr, error);
    shown.result = F_Erro()->result();
    return shown;
}

class ErrorWindowTest : public ::testing::Test {
protected:
    void SetUp() override { errors::createErrorWindow(); }
    void TearDown() override
    {
        errors::freeErrorWindow();
        // The handler is global, and a test that installed translateException must not leave it to
        // the next one.
        ui::setExceptionHandler(nullptr);
    }
    ui::ScriptedMessages messages;
};

class ErrorWindowOnServer : public test::ErrorWindowOnServerBase {
protected:
    void addTranslation(int order, const QString &pattern, const QString &message)
    {
        db::Query insert(server->db.get());
        insert.setText(QStringLiteral("INSERT INTO TRADUCAO_MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (:O, :P, :M)"));
        insert.param(QStringLiteral("O")).setAsInteger(order);
        insert.param(QStringLiteral("P")).setAsString(pattern);
        insert.param(QStringLiteral("M")).setAsString(message);
        insert.execSql();
    }
};

TEST_P(ErrorWindowOnServer, ShowsTheServersTextAndKeepsTheRawOne)
{
    addTranslation(1, QStringLiteral("ORA-00001"), QStringLiteral("Registro já cadastrado.\nVerifique o código."));
    // A pattern with no message. It still counts as a match, so the window shows an empty text and
    // not the raw one.
    addTranslation(2, QStringLiteral("ORA-02292"), QString());
    struct Case {
        const char *raw;
        QString shown;
    };
    for (const Case &c : {Case{"ORA-00001: restrição exclusiva (PK_SETOR) violada",
                               QStringLiteral("Registro já cadastrado.\nVerifique o código.")},
                          Case{"ORA-02292: registro filho localizado", QString()},
                          Case{"Falha desconhecida", QStringLiteral("Falha desconhecida")}}) {
        SCOPED_TRACE(c.raw);
        // Only the first case contains a line break, so one picture is taken per run.
        const bool picture = c.shown.contains(QLatin1Char('\n'));   // the two-line message
        const Shown shown = translate(std::runtime_error(c.raw), [picture] {
            if (picture)
                test::saveScreenshot(F_Erro(), QStringLiteral("TF_Erro"));
        });
        EXPECT_TRUE(shown.modal);
        EXPECT_EQ(shown.text, c.shown);
        // The memo has one block per line and one even when empty: 0 breaks give 1 block, 1 break
        // gives 2.
        EXPECT_EQ(memo()->blockCount(), c.shown.count(QLatin1Char('\n')) + 1);
        EXPECT_EQ(F_Erro()->sMensagemTecnica, QString::fromUtf8(c.raw));
        EXPECT_EQ(shown.result, QDialog::Accepted);
        EXPECT_FALSE(F_Erro()->isVisible());
    }
}

TEST_P(ErrorWindowOnServer, ALostConnectionShowsTheRawText)
{
    // Makes the lookup of the translation fail. That second error must neither replace the first
    // nor keep the window from opening.
    server->db->failStatement(QStringLiteral("mensagem_erro"), QStringLiteral("server closed the connection unexpectedly"));
    const Shown shown = translate(std::runtime_error("ORA-01400: não é possível inserir NULL"));
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.text, QStringLiteral("ORA-01400: não é possível inserir NULL"));
}

TEST_P(ErrorWindowOnServer, CopyPutsTheShownAndTheRawTextOnTheClipboard)
{
    addTranslation(1, QStringLiteral("ORA-00001"), QStringLiteral("Registro já cadastrado."));
    // A known text goes in first, so a clipboard left over from an earlier run cannot satisfy the
    // check.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    // The menu action is triggered directly, without opening the popup. It leaves the window up,
    // and `translate` then closes it with the button.
    translate(std::runtime_error("ORA-00001: violada"), [] { action("Copiarinformaestcnicas1")->trigger(); });
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nRegistro já cadastrado.\n\n"
                             "****** Mensagem Técnica ******\nORA-00001: violada\n"));
}

QC_INSTANTIATE_ENGINES(ErrorWindowOnServer);

TEST_F(ErrorWindowTest, TheWindowCarriesItsComponents)
{
    TF_Erro *window = F_Erro();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("F_Erro"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->size(), QSize(479, 208));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(memo()->size(), QSize(305, 90));
    EXPECT_EQ(memo()->frameShape(), QFrame::NoFrame);
    auto *ok = window->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(ok->autoRaise());
    EXPECT_TRUE(ok->font().bold());
    EXPECT_EQ(ok->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_EQ(ok->cursor().shape(), Qt::PointingHandCursor);
    auto *popup = window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[0]->text(), QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(popup->actions()[1]->shortcut(), QKeySequence(Qt::Key_Return));
    for (const char *image : {"Image1", "Image2"})
        EXPECT_NE(window->findChild<QWidget *>(QLatin1String(image)), nullptr) << image;
}

TEST_F(ErrorWindowTest, WithoutADatabaseTheRawTextIsShown)
{
    const Shown shown = translate(std::runtime_error("Database Data_Base not found"));
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.text, QStringLiteral("Database Data_Base not found"));
    // The missing database must not raise a message box of its own.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ErrorWindowTest, EnterInTheMemoClosesTheWindow)
{
    const Shown shown = translate(std::runtime_error("x"), [] {
        F_Erro()->activateWindow();
        // Key input depends on the focus, which is settled only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F_Erro()));
        ASSERT_EQ(QApplication::focusWidget(), memo());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Checked here because `translate` clicks the button only on a visible window: closed by
        // now, the Accepted below comes from the key.
        EXPECT_FALSE(F_Erro()->isVisible());
    });
    EXPECT_EQ(shown.result, QDialog::Accepted);
}

TEST_F(ErrorWindowTest, ShowsAboveTheModalWindowOpenAndBelongsToNoneAfterwards)
{
    QDialog dialog;
    Shown shown;
    // Runs inside dialog.exec(), when the dialog is already the modal window. The inner timer is
    // queued before the throw, so that it fires while the error window is up on top.
    QTimer::singleShot(0, &dialog, [&] {
        ui::setExceptionHandler(errors::translateException);
        QTimer::singleShot(0, [&] {
            shown.modal = QApplication::activeModalWidget() == F_Erro();
            shown.owner = F_Erro()->parentWidget();
            F_Erro()->SpeedButton1Click();
        });
        // guard hands the exception to the handler and comes back once the error window is closed;
        // only then is the dialog accepted, which ends exec.
        ui::guard(&dialog, [] { throw std::runtime_error("falhou no diálogo"); });
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.owner, &dialog);
    // A widget deletes its children, so a window still owned by `dialog` would be destroyed
    // together with it.
    EXPECT_EQ(F_Erro()->parentWidget(), nullptr);
    EXPECT_EQ(F_Erro()->sMensagemTecnica, QStringLiteral("falhou no diálogo"));
}

TEST_F(ErrorWindowTest, AnErrorWhileTheWindowIsUpGoesToThePlainErrorBox)
{
    ui::setExceptionHandler(errors::translateException);
    bool stillShown = false;
    QTimer::singleShot(0, [&] {
        // Thrown while the window is showing "primeiro". The handler cannot use the window a
        // second time, so this text goes to the plain box.
        ui::guard(nullptr, [] { throw std::runtime_error("segundo"); });
        stillShown = QApplication::activeModalWidget() == F_Erro();
        F_Erro()->SpeedButton1Click();
    });
    ui::guard(nullptr, [] { throw std::runtime_error("primeiro"); });
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(messages.messages(),
              (QList<ui::ScriptedMessages::Message>{{ui::MessageKind::Error, QStringLiteral("segundo")}}));
    // The second error must not overwrite the technical text of the one on display.
    EXPECT_EQ(F_Erro()->sMensagemTecnica, QStringLiteral("primeiro"));
    // Once closed, the next error is the window's again.
    const Shown next = translate(std::runtime_error("terceiro"));
    EXPECT_TRUE(next.modal);
}

TEST_F(ErrorWindowTest, TheSilentAbortAndAMissingWindowShowNoErrorWindow)
{
    bool shownModal = false;
    QTimer closer;   // a safety net: Translate must return by itself
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == F_Erro()) {
            shownModal = true;
            F_Erro()->SpeedButton1Click();
        }
    });
    // With interval 0 it fires on every pass of an event loop. Should the abort open the window
    // after all, the test fails on `shownModal` instead of hanging.
    closer.start(0);
    F_Erro()->Translate(nullptr, ui::SilentAbort());
    errors::freeErrorWindow();
    // With the window freed, the handler falls back to the plain message box.
    errors::translateException(nullptr, std::runtime_error("sem janela"));
    EXPECT_FALSE(shownModal);
    // Exactly one text: the abort left none, neither in the window nor in a box.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("sem janela")});
}

} // namespace
