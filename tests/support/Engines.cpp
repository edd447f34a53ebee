#include "Engines.h"

#include "support/DatabaseTemplates.h"
#include "db/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <libpq-fe.h>

namespace orbex::test {

namespace {

QString adminConninfo() { return qEnvironmentVariable("QC_TEST_PG"); }

// One session on the server's maintenance database for the whole process:
// a new backend per CREATE and DROP cost as much as the statements. Never
// closed (the server ends it with the process), so that it still serves the
// drops run while the process's static objects go.
PGconn *adminConnection()
{
    static PGconn *conn = nullptr;
    if (conn && PQstatus(conn) == CONNECTION_OK)
        return conn;
    if (conn)
        PQfinish(conn);
    conn = PQconnectdb(adminConninfo().toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        conn = nullptr;
        throw db::DatabaseError(msg);
    }
    return conn;
}

// From PostgreSQL 15 a new database is copied block by block through the
// write-ahead log unless told to copy the files, which is several times
// faster for a test's small database (a throwaway cluster does not mind the
// checkpoint it costs).
QString copyStrategy()
{
    return PQserverVersion(adminConnection()) >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
}

} // namespace

void postgresAdmin(const QString &sql)
{
    PGresult *res = PQexec(adminConnection(), sql.toUtf8().constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString msg = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    if (!ok)
        throw db::DatabaseError(msg);
}

QString postgresConninfo(const QString &name)
{
    // A keyword appended to a conninfo overrides an earlier one.
    return adminConninfo() + QStringLiteral(" dbname=") + name;
}

bool postgresAvailable() { return !adminConninfo().isEmpty(); }

ScratchDatabase::ScratchDatabase(db::Engine engine) : ScratchDatabase(engine, QString()) {}

ScratchDatabase::ScratchDatabase(db::Engine engine, const DatabaseRecipe &recipe)
    : ScratchDatabase(engine, recipe.make ? databaseTemplate(engine, recipe) : QString())
{
}

ScratchDatabase::ScratchDatabase(db::Engine engine, const QString &copyOf) : m_engine(engine)
{
    if (engine == db::Engine::SQLite) {
        QTemporaryDir dir;
        dir.setAutoRemove(false);
        m_dir = dir.path();
        m_sqlitePath = m_dir + QStringLiteral("/test.db");
        if (!copyOf.isEmpty() && !QFile::copy(copyOf, m_sqlitePath)) {
            QDir(m_dir).removeRecursively();
            throw db::DatabaseError(QStringLiteral("cannot copy the template %1").arg(copyOf));
        }
        return;
    }
    m_pgName = QStringLiteral("qc_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    postgresAdmin(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"%3")
                      .arg(m_pgName, copyOf.isEmpty() ? QStringLiteral("template1") : copyOf, copyStrategy()));
    m_pgConninfo = postgresConninfo(m_pgName);
}

ScratchDatabase::~ScratchDatabase()
{
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
    if (!m_pgName.isEmpty()) {
        try {
            postgresAdmin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_pgName));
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
