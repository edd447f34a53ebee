// The dialog half of the write runner on both engines: the hourglass while
// the write runs, the dialog's result, and on failure the rollback before the
// message, which carries the dialog's text, its line break and the error.
#include "ui/DialogWrite.h"

#include "data/WriteTransaction.h"
#include "db/Database.h"
#include "support/ServerDatabase.h"
#include "ui/ScriptedMessages.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace orbex;
using Message = ui::ScriptedMessages::Message;

// Records, with each message, whether a transaction was still open and the
// hourglass still shown while the message waited for the user.
class Mensagens : public ui::ScriptedMessages {
public:
    explicit Mensagens(db::Database &database) : m_database(database) {}
    void show(ui::MessageKind kind, const QString &text) override
    {
        emTransacao << m_database.inTransaction();
        ampulheta << (QApplication::overrideCursor() != nullptr);
        ScriptedMessages::show(kind, text);
    }
    QList<bool> emTransacao, ampulheta;

private:
    db::Database &m_database;
};

class DialogWrite : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = std::make_unique<test::ServerDatabase>(engine(), false);   // the module's "Data_Base"
        db().executeDirect(QStringLiteral("CREATE TABLE T (N integer)"));
        messages = std::make_unique<Mensagens>(db());
    }
    void TearDown() override
    {
        messages.reset();
        server.reset();
    }

    db::Database &db() { return *server->db; }
    qint64 rows() { return test::count(db(), QStringLiteral("SELECT COUNT(*) FROM T")); }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<Mensagens> messages;
    QDialog dialog;
};

TEST_P(DialogWrite, ASuccessfulWriteRunsUnderTheHourglassAndAccepts)
{
    dialog.show();
    bool ampulheta = false;
    EXPECT_TRUE(ui::runDialogWrite(dialog, QStringLiteral("Falha!"), QStringLiteral("\n"), [&](db::Database &database) {
        const QCursor *cursor = QApplication::overrideCursor();
        ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
        database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    }));
    EXPECT_TRUE(ampulheta);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(rows(), 1);
}

// Each dialog keeps its own text and line break; the message comes after the
// rollback and without the hourglass, so nothing stays locked while it waits.
// The dialog stays open with what the user typed, to try again.
TEST_P(DialogWrite, AFailureIsRolledBackThenToldWithTheDialogsTextAndKeepsTheDialogOpen)
{
    for (const QString &quebra : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        messages->clear();
        messages->emTransacao.clear();
        messages->ampulheta.clear();
        dialog.show();
        EXPECT_FALSE(ui::runDialogWrite(dialog, QStringLiteral("Falha ao gravar!"), quebra, [&](db::Database &database) {
            database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
            database.failAtStatement(1, QStringLiteral("falha simulada"));
            database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
        }));
        EXPECT_EQ(messages->messages(),
                  (QList<Message>{{ui::MessageKind::Error, QStringLiteral("Falha ao gravar!") + quebra
                                                               + QStringLiteral("falha simulada")}}));
        EXPECT_EQ(messages->emTransacao, QList<bool>{false});
        EXPECT_EQ(messages->ampulheta, QList<bool>{false});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(rows(), 0);
    }
    // Tried again, the write goes through and the dialog closes.
    EXPECT_TRUE(ui::runDialogWrite(dialog, QStringLiteral("Falha ao gravar!"), QStringLiteral("\n"),
                                   [&](db::Database &database) {
                                       database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
                                   }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rows(), 1);
}

// An engine's own words never reach the user: the server's translation table
// gives the Portuguese text of the common engine errors of both engines.
TEST_P(DialogWrite, AnEnginesMessageIsToldInTheServersTranslation)
{
    struct Case { const char *engine, *user; };
    const Case cases[] = {
        {"database is locked", "Registro em uso por outro usuário. Tente novamente em instantes."},
        {"database table is locked", "Registro em uso por outro usuário. Tente novamente em instantes."},
        {"canceling statement due to lock timeout", "Registro em uso por outro usuário. Tente novamente em instantes."},
        {"canceling statement due to statement timeout",
         "O banco de dados não respondeu a tempo. Nada foi gravado; tente novamente."},
        {"server closed the connection unexpectedly", "Conexão com o banco de dados perdida: a operação não foi concluída. A conexão é refeita na próxima ação; "
         "repita a operação."},
        {"UNIQUE constraint failed: T.N", "Registro duplicado: já existe um registro com esta identificação."},
        {"duplicate key value violates unique constraint \"t_pk\"",
         "Registro duplicado: já existe um registro com esta identificação."},
    };
    test::makePlant(db(), 0, 0);   // the schema, with the server's translation table
    dialog.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.engine);
        messages->clear();
        EXPECT_FALSE(ui::runDialogWrite(dialog, QStringLiteral("Falha ao gravar!"), QStringLiteral("\n"),
                                        [&](db::Database &database) {
                                            database.failAtStatement(1, QString::fromUtf8(c.engine));
                                            database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
                                        }));
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Falha ao gravar!\n") + QString::fromUtf8(c.user)});
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_P(DialogWrite, AHostTransactionIsRefusedWithTheDialogsTextAndLeftOpen)
{
    db().startTransaction();
    db().executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (10)"));
    bool ran = false;
    EXPECT_FALSE(ui::runDialogWrite(dialog, QStringLiteral("Falha ao gravar!"), QStringLiteral("\r\n"),
                                    [&](db::Database &) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Falha ao gravar!\r\n") + TransactionAlreadyOpen().message()});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(db().inTransaction());
    EXPECT_EQ(rows(), 1);
    db().rollback();
}

QC_INSTANTIATE_ENGINES(DialogWrite);

} // namespace
