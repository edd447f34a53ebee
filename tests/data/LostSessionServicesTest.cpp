// The module's shared connection after its PostgreSQL session was lost - the
// backend terminated, the server stopped and started: the action that meets
// the loss fails with the user's message, and the next one finds the session
// as the host had prepared it (the IN-list, the current company) and
// searches. A SQLite file has no server session to lose.
#include "data/DataModuleLibrary.h"
#include "data/U_ORBEX.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "server/Schema.h"
#include "server/Session.h"
#include "support/PrivateServer.h"
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace {

using orbex::db::Database;
using orbex::db::DatabaseError;
using orbex::db::Engine;
using orbex::db::Query;

constexpr int Company = 7;

class LostSessionServices : public orbex::test::EngineTest {
protected:
    void TearDown() override
    {
        m_dataModule.reset();
        if (m_host)
            PQfinish(m_host);
    }

    // The host's session on that server, prepared as orbex-host prepares it,
    // adopted by the module's connection as DBSync adopts it.
    void startModule(const QString &conninfo)
    {
        m_host = PQconnectdb(conninfo.toUtf8().constData());
        ASSERT_EQ(PQstatus(m_host), CONNECTION_OK);
        orbex::server::prepareSession(Engine::PostgreSQL, m_host);
        m_dataModule = std::make_unique<orbex::TDataModule_Library>();
        Database &database = *m_dataModule->Database1();
        database.setParams({QStringLiteral("DEFAULT COMPANY=%1").arg(Company)});
        database.adopt(Engine::PostgreSQL, m_host);
        m_dataModule->SetEmpresa(Company);
    }

    // What a window's next action reads: the company, the IN-list, a search.
    void expectWorkingSession()
    {
        EXPECT_EQ(orbex::EmpresaAtual(), Company);
        orbex::InsereClausulaIn(1, QVariant(42.0));
        Query search(QStringLiteral("Data_Base"));
        search.setText(QStringLiteral("SELECT count(*) AS N FROM LOTE_ENTRADA L "
                                      "WHERE L.ID_LOTE_ENTRADA IN (SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)"));
        search.param(QStringLiteral("CHAVE")).setAsInteger(1);
        search.open();
        EXPECT_EQ(search.value(0, 0).toLongLong(), 0);
        orbex::ApagaClausulaIn(1);
    }

    static void expectLost(const std::function<void()> &action)
    {
        try {
            action();
            ADD_FAILURE() << "the lost session went unnoticed";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
        }
    }

    std::unique_ptr<orbex::TDataModule_Library> m_dataModule;
    PGconn *m_host = nullptr;
};

TEST_P(LostSessionServices, ATerminatedBackendIsLoggedInAgainByTheNextAction)
{
    orbex::test::ServerDatabase server(engine(), true, 0, 20261215, QStringLiteral("Test"));
    startModule(server.scratch.pgConninfo());
    expectWorkingSession();

    const int pid = PQbackendPID(m_host);
    ASSERT_TRUE(orbex::test::scalar(*server.db, QStringLiteral("SELECT pg_terminate_backend(CAST(:P AS integer), 10000)"),
                                    [&](Query &q) { q.param(QStringLiteral("P")).setAsInteger(pid); })
                    .toBool());
    expectLost([] { orbex::EmpresaAtual(); });
    expectWorkingSession();
    EXPECT_NE(PQbackendPID(m_host), pid);
}

TEST_P(LostSessionServices, AServerStoppedAndStartedServesTheNextAction)
{
    // A server of the test's own: the run's serves the tests beside it.
    orbex::test::PrivateServer server;
    ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
    {
        orbex::server::installSessionSetup();
        Database schema(QStringLiteral("Schema"));
        schema.setParams({QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + server.conninfo()});
        schema.open();
        orbex::server::createSchema(schema);
    }
    startModule(server.conninfo());
    expectWorkingSession();

    ASSERT_TRUE(server.stop()) << server.failure().toStdString();
    expectLost([] { orbex::EmpresaAtual(); });
    expectLost([] { orbex::EmpresaAtual(); });   // still away: tried again, told again
    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    expectWorkingSession();
}

INSTANTIATE_TEST_SUITE_P(Engines, LostSessionServices, ::testing::Values(Engine::PostgreSQL), orbex::test::engineName);

} // namespace
