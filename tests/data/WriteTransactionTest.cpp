// The write runner on both engines: a write of its own committed whole or
// rolled back whole before its failure goes on, and a transaction the session
// already had open refused and left to its owner.
#include "data/WriteTransaction.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace orbex;

class WriteTransaction : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = std::make_unique<test::ServerDatabase>(engine(), false);   // the module's "Data_Base"
        db().executeDirect(QStringLiteral("CREATE TABLE T (N integer)"));
    }
    void TearDown() override { server.reset(); }

    db::Database &db() { return *server->db; }
    static void insere(db::Database &database, int n)
    {
        database.executeDirect(QStringLiteral("INSERT INTO T (N) VALUES (%1)").arg(n));
    }
    qint64 rows(db::Database &database) { return test::count(database, QStringLiteral("SELECT COUNT(*) FROM T")); }

    std::unique_ptr<test::ServerDatabase> server;
};

TEST_P(WriteTransaction, AWriteIsCommittedWhole)
{
    runWrite([&](db::Database &database) {
        EXPECT_EQ(&database, &db());
        EXPECT_TRUE(database.inTransaction());
        insere(database, 1);
        insere(database, 2);
    });
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows(*server->another(QStringLiteral("Other"))), 2);
}

// Failing at each statement (the engine's own error on the last one): the
// failure goes on unchanged, with the transaction already rolled back.
TEST_P(WriteTransaction, AFailureIsRolledBackWholeAndGoesOn)
{
    const auto write = [](db::Database &database) {
        insere(database, 1);
        insere(database, 2);
        database.executeDirect(QStringLiteral("INSERT INTO NO_SUCH_TABLE (N) VALUES (3)"));
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        db().failAtStatement(n < 3 ? n : 0, QStringLiteral("falha simulada"));
        try {
            runWrite(write);
            ADD_FAILURE() << "no failure";
        } catch (const db::DatabaseError &e) {
            if (n < 3) {
                EXPECT_EQ(e.message(), QStringLiteral("falha simulada"));
            }
            EXPECT_FALSE(db().inTransaction());
        }
        db().failAtStatement(0);
        EXPECT_EQ(rows(db()), 0);
    }
}

// A transaction the host already has open is its own: the write is refused
// before it runs, and the host's work stays open and uncommitted, the host's
// to commit or roll back.
TEST_P(WriteTransaction, ATransactionAlreadyOpenIsRefusedAndLeftToItsOwner)
{
    for (const bool hostCommits : {false, true}) {
        SCOPED_TRACE(hostCommits);
        db().startTransaction();
        insere(db(), 10);
        bool ran = false;
        try {
            runWrite([&](db::Database &) { ran = true; });
            ADD_FAILURE() << "no refusal";
        } catch (const TransactionAlreadyOpen &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Há uma transação em aberto nesta sessão; a operação não foi executada."));
        }
        EXPECT_FALSE(ran);
        ASSERT_TRUE(db().inTransaction());
        EXPECT_EQ(rows(db()), 1);
        EXPECT_EQ(rows(*server->another(QStringLiteral("Other"))), 0);
        if (hostCommits)
            db().commit();
        else
            db().rollback();
        EXPECT_EQ(rows(db()), hostCommits ? 1 : 0);
    }
}

TEST_P(WriteTransaction, WithoutTheSharedConnectionNothingRuns)
{
    server->db.reset();
    bool ran = false;
    EXPECT_THROW(runWrite([&](db::Database &) { ran = true; }), db::DatabaseError);
    EXPECT_FALSE(ran);
}

QC_INSTANTIATE_ENGINES(WriteTransaction);

} // namespace
