// A PostgreSQL session lost under the layer - its backend terminated, the
// server stopped and started: the statement that meets the loss fails with
// the user's message, the next one logs the session in again (set-up and
// handlers again, on the same handle), and nothing of a lost transaction runs
// again. A SQLite file has no server session to lose.

#include "DbFixture.h"
#include "support/PrivateServer.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <libpq-fe.h>

using orbex::db::Database;
using orbex::db::DatabaseError;
using orbex::db::Engine;
using orbex::db::Query;

namespace orbex::test {

namespace {

qint64 scalarOf(Database &database, const QString &sql)
{
    Query q(&database);
    q.setText(sql);
    q.open();
    return q.value(0, 0).toLongLong();
}

// The failure of one action: its SQLSTATE and message; empty when it ran.
struct Failure {
    QString state, message;
};
Failure failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DatabaseError &e) {
        return {e.sqlState(), e.message()};
    }
    return {};
}

// Ends a session's backend from another session and waits until it is gone.
void terminate(Database &victim, Database &other)
{
    const qint64 pid = scalarOf(victim, QStringLiteral("SELECT pg_backend_pid()"));
    Query kill(&other);
    kill.setText(QStringLiteral("SELECT pg_terminate_backend(CAST(:PID AS integer), 10000) AS DONE"));
    kill.param(QStringLiteral("PID")).setAsInteger(pid);
    kill.open();
    ASSERT_TRUE(kill.value(0, 0).toBool());
}

// What every login prepares: the session's private table, here a stand-in
// for the IN-list.
void preparePrivateTable(Engine engine, void *handle)
{
    Database setup(QStringLiteral("setup"));
    setup.adopt(engine, handle);
    setup.executeDirect(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS privada (n integer)"));
    setup.release();
}

void expectLost(const Failure &failure)
{
    EXPECT_EQ(failure.state, QLatin1String(DatabaseError::ConnectionLostState)) << failure.message.toStdString();
    EXPECT_TRUE(failure.message.startsWith(QStringLiteral("A conexão com o servidor de banco de dados foi perdida")))
        << failure.message.toStdString();
}

} // namespace

// The fixture's own connection `db` is the other session, which ends the
// test's.
class LostSession : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        other = db.get();
        Database::setSessionSetup([this](Engine e, void *handle) {
            ++setups;
            preparePrivateTable(e, handle);
        });
    }
    void TearDown() override
    {
        Database::setSessionSetup({});
        DbFixture::TearDown();
    }

    Database *other = nullptr;
    int setups = 0;
};

TEST_P(LostSession, AnOwnLoginIsLoggedInAgainByTheNextStatement)
{
    Database own(QStringLiteral("Own"));
    own.setParams(scratch->loginParams());
    int logins = 0;
    own.setAfterConnect([&] { ++logins; });
    setups = 0;
    own.executeDirect(QStringLiteral("INSERT INTO privada VALUES (1)"));
    ASSERT_EQ(setups, 1);

    terminate(own, *other);
    expectLost(failureOf([&] { scalarOf(own, QStringLiteral("SELECT count(*) FROM privada")); }));
    // The next action finds a session prepared again: its private table is
    // there, empty (the old one went with the old session).
    EXPECT_EQ(scalarOf(own, QStringLiteral("SELECT count(*) FROM privada")), 0);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(logins, 2);
}

TEST_P(LostSession, AnAdoptedHandleIsLoggedInAgainInPlace)
{
    PGconn *conn = PQconnectdb(scratch->pgConninfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK);
    {
        Database host(QStringLiteral("Host"));
        int restored = 0, logins = 0;
        host.setAfterConnect([&] { ++logins; });
        host.setAfterReconnect([&] { ++restored; });
        preparePrivateTable(Engine::PostgreSQL, conn);   // as the host prepares its session
        host.adopt(Engine::PostgreSQL, conn);
        Query search(&host);
        search.setText(QStringLiteral("SELECT count(*) AS N FROM privada WHERE n > :N"));
        search.param(QStringLiteral("N")).setAsInteger(0);
        search.open();
        search.close();
        terminate(host, *other);
        expectLost(failureOf([&] { search.open(); }));
        // The same query, compiled on the old session, runs on the new one.
        search.open();
        EXPECT_EQ(search.value(0, 0).toLongLong(), 0);
        EXPECT_EQ(host.nativeHandle(), conn);
        EXPECT_EQ(restored, 1);
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(setups, 1);   // this one's again
        host.release();
    }
    // The host's handle is its own again, logged in.
    EXPECT_EQ(PQstatus(conn), CONNECTION_OK);
    PQfinish(conn);
}

// Work of a transaction the loss interrupted is never carried on, half or
// whole: every statement fails until the owner rolls back, and what ran
// before the loss is not in the table.
TEST_P(LostSession, ALostTransactionIsNeverCarriedOn)
{
    std::unique_ptr<Database> own = scratch->connect(QStringLiteral("Own"));
    own->executeDirect(QStringLiteral("CREATE TABLE t (n integer)"));
    auto insert = [&](int n) {
        Query q(own.get());
        q.setText(QStringLiteral("INSERT INTO t (n) VALUES (:N)"));
        q.param(QStringLiteral("N")).setAsInteger(n);
        q.execSql();
    };
    own->startTransaction();
    insert(1);
    terminate(*own, *other);
    expectLost(failureOf([&] { insert(2); }));
    expectLost(failureOf([&] { insert(3); }));
    expectLost(failureOf([&] { own->commit(); }));
    own->rollback();
    insert(4);
    EXPECT_EQ(scalarOf(*other, QStringLiteral("SELECT count(*) FROM t WHERE n <> 4")), 0);
    EXPECT_EQ(scalarOf(*other, QStringLiteral("SELECT count(*) FROM t WHERE n = 4")), 1);
}

// The server stopped and started again (a server of the test's own: the
// run's serves the tests beside it).
TEST_P(LostSession, AServerStoppedAndStartedServesTheNextStatement)
{
    PrivateServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    Database own(QStringLiteral("Own"));
    own.setParams({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + server.conninfo()});
    setups = 0;
    EXPECT_EQ(scalarOf(own, QStringLiteral("SELECT count(*) FROM privada")), 0);

    ASSERT_TRUE(server.stop()) << server.failure().toStdString();
    expectLost(failureOf([&] { scalarOf(own, QStringLiteral("SELECT 1")); }));
    // Still away: the next action tries again and says the same.
    expectLost(failureOf([&] { scalarOf(own, QStringLiteral("SELECT 1")); }));

    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    EXPECT_EQ(scalarOf(own, QStringLiteral("SELECT count(*) FROM privada")), 0);
    EXPECT_EQ(setups, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, LostSession, ::testing::Values(Engine::PostgreSQL), engineName);

} // namespace orbex::test
