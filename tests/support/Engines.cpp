#include "Engines.h"

#include "db/DatabaseError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <libpq-fe.h>

namespace orbex::test {

namespace {

QString adminConninfo() { return qEnvironmentVariable("QC_TEST_PG"); }

void pgAdmin(const QString &sql)
{
    PGconn *conn = PQconnectdb(adminConninfo().toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        throw db::DatabaseError(msg);
    }
    PGresult *res = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString msg = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    PQfinish(conn);
    if (!ok)
        throw db::DatabaseError(msg);
}

} // namespace

bool postgresAvailable() { return !adminConninfo().isEmpty(); }

ScratchDatabase::ScratchDatabase(db::Engine engine) : m_engine(engine)
{
    if (engine == db::Engine::SQLite) {
        QTemporaryDir dir;
        dir.setAutoRemove(false);
        m_dir = dir.path();
        m_sqlitePath = m_dir + QStringLiteral("/test.db");
        return;
    }
    m_pgName = QStringLiteral("qc_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
    // A keyword appended to a conninfo overrides an earlier one.
    m_pgConninfo = adminConninfo() + QStringLiteral(" dbname=") + m_pgName;
}

ScratchDatabase::~ScratchDatabase()
{
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
    if (!m_pgName.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (const std::exception &) {
            // a leftover scratch database dies with the throwaway cluster
        }
    }
}

QStringList ScratchDatabase::loginParams() const
{
    if (m_engine == db::Engine::SQLite)
        return {QStringLiteral("ENGINE=SQLITE"), QStringLiteral("DATABASE NAME=") + m_sqlitePath};
    return {QStringLiteral("ENGINE=POSTGRESQL"), QStringLiteral("CONNINFO=") + m_pgConninfo};
}

std::unique_ptr<db::Database> ScratchDatabase::connect(const QString &name) const
{
    auto database = std::make_unique<db::Database>(name);
    database->setParams(loginParams());
    database->open();
    return database;
}

void EngineTest::SetUp()
{
    if (GetParam() == db::Engine::PostgreSQL && !postgresAvailable()) {
        if (qEnvironmentVariable("QC_REQUIRE_PG") == QLatin1String("1"))
            FAIL() << "QC_REQUIRE_PG=1 but QC_TEST_PG names no PostgreSQL server";
        GTEST_SKIP() << "QC_TEST_PG not set";
    }
}

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace orbex::test
