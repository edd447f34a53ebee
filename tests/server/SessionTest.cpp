// Each database session has its own IN-list and hand-over rows, and the
// connection settings the module's SQL relies on.

#include "support/ServerDatabase.h"

#include <set>

using namespace orbex;
using orbex::test::count;
using orbex::test::scalar;

namespace {

// Checks, engine by engine, that a connection's working rows stay its own and that its settings
// are in force. The scratch databases are opened without the schema, so CLAUSULA_IN and
// ORBEX_SESSION come from the session set-up alone, which ServerDatabase installs before it
// connects. Further sessions on the same database come from another(); a test writes through one
// session and reads through the other, using insert() and listOf() for the IN-list.
class SessionTest : public orbex::test::EngineTest {};

// Gives the numbers as a set, so a value stored twice under one key shows once.
std::set<qint64> listOf(db::Database &database, int key)
{
    db::Query query(&database);
    query.setText(QStringLiteral("SELECT NUMERO FROM CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO"));
    query.param(QStringLiteral("CHAVE")).setAsInteger(key);
    query.open();
    std::set<qint64> values;
    for (int r = 0; r < query.rowCount(); ++r)
        values.insert(qint64(query.asFloat(r, 0)));
    return values;
}

void insert(db::Database &database, int key, double value)
{
    // As the module writes it: the key as an integer, the value as text.
    db::Query query(&database);
    query.setText(QStringLiteral("INSERT INTO CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"));
    query.param(QStringLiteral("CHAVE")).setAsInteger(key);
    // Format 'f' with no decimals writes 1234567 in full; the default format would give
    // 1.23457e+06.
    query.param(QStringLiteral("DADOS")).setAsString(QString::number(value, 'f', 0));
    query.execSql();
}

TEST_P(SessionTest, TwoSessionsNeverSeeEachOthersInList)
{
    orbex::test::ServerDatabase server(engine(), false);
    auto first = server.another(QStringLiteral("First"));
    auto second = server.another(QStringLiteral("Second"));
    // Both write key 1 at the same time, the first inside an open transaction.
    first->startTransaction();
    // SQLite lets one connection at a time write to a database file, so these interleaved inserts
    // go through only while the lists are kept outside the shared file.
    insert(*first, 1, 10);
    insert(*second, 1, 20);
    insert(*first, 1, 11);
    insert(*second, 9, 30);
    EXPECT_EQ(listOf(*first, 1), (std::set<qint64>{10, 11}));
    EXPECT_EQ(listOf(*second, 1), (std::set<qint64>{20}));
    first->commit();
    first->executeDirect(QStringLiteral("DELETE FROM CLAUSULA_IN WHERE CHAVE = 1"));
    EXPECT_TRUE(listOf(*first, 1).empty());
    EXPECT_EQ(listOf(*second, 1), (std::set<qint64>{20}));
    EXPECT_EQ(listOf(*second, 9), (std::set<qint64>{30}));
}

TEST_P(SessionTest, HandOverRowsBelongToTheSession)
{
    orbex::test::ServerDatabase server(engine(), false);
    auto other = server.another(QStringLiteral("Other"));
    server.db->executeDirect(QStringLiteral(
        "INSERT INTO ORBEX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '2', 1), "
        "('*BDE*DEFAULT COMPANY', '5', 2)"));
    EXPECT_EQ(count(*server.db, QStringLiteral("SELECT COUNT(*) AS N FROM ORBEX_SESSION WHERE NAME LIKE '*BDE*%'")), 2);
    // Counted without the name filter: the other session must start with no rows at all.
    EXPECT_EQ(count(*other, QStringLiteral("SELECT COUNT(*) AS N FROM ORBEX_SESSION")), 0);
}

TEST_P(SessionTest, PreparingTwiceKeepsTheSessionsRows)
{
    orbex::test::ServerDatabase server(engine(), false);
    insert(*server.db, 1, 42);
    // connect() has already prepared this session, so this is the second run on the same handle;
    // it must neither clear nor recreate the list.
    server::prepareSession(server.db->engine(), server.db->nativeHandle());
    EXPECT_EQ(listOf(*server.db, 1), (std::set<qint64>{42}));
}

TEST_P(SessionTest, LikeIsCaseSensitive)
{
    orbex::test::ServerDatabase server(engine(), false);
    // SQLite's LIKE ignores the case of ASCII letters by default, so without the session setting
    // this would give 1 there.
    EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT CASE WHEN 'Picanha' LIKE 'pic%' THEN 1 ELSE 0 END AS R")).toInt(), 0);
    EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT CASE WHEN 'Picanha' LIKE 'Pic%' THEN 1 ELSE 0 END AS R")).toInt(), 1);
}

TEST_P(SessionTest, PostgresSessionsCompileNoStatementJustInTimeAndSortInMemory)
{
    if (engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a PostgreSQL setting";
    orbex::test::ServerDatabase server(engine(), false);
    EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT current_setting('jit') AS J")).toString(), QStringLiteral("off"));
    EXPECT_EQ(scalar(*server.db, QStringLiteral("SELECT current_setting('work_mem') AS M")).toString(),
              QStringLiteral("64MB"));
}

QC_INSTANTIATE_ENGINES(SessionTest);

} // namespace
