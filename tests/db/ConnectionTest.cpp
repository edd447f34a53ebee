// Database: registry, logins, adopted handles, transactions, savepoints,
// engine errors and the fault-injection hook.

#include "DbFixture.h"

#include <QSignalSpy>
#include <libpq-fe.h>
#include <sqlite3.h>

using orbex::db::Database;
using orbex::db::DatabaseError;
using orbex::db::Engine;
using orbex::db::Query;

namespace orbex::test {

class Connection : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE t (code numeric(18,0) PRIMARY KEY)"));
    }

    void insert(qint64 code)
    {
        Query q(db.get());
        q.setText(QStringLiteral("INSERT INTO t (code) VALUES (:CODE)"));
        q.param(QStringLiteral("CODE")).setAsInteger(code);
        q.execSql();
    }

    QList<qint64> codes()
    {
        Query q(db.get());
        q.setText(QStringLiteral("SELECT code FROM t ORDER BY code"));
        q.open();
        QList<qint64> out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, 0).toLongLong();
        return out;
    }

    QString errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
};

TEST_P(Connection, FoundByNameWithoutRegardToCase)
{
    EXPECT_EQ(Database::find(QStringLiteral("data_base")), db.get());
    {
        Database other(QStringLiteral("Other"));
        EXPECT_EQ(Database::find(QStringLiteral("OTHER")), &other);
    }
    EXPECT_EQ(Database::find(QStringLiteral("Other")), nullptr);

    // A query that names its database finds it when it runs.
    Query byName(QStringLiteral("DATA_BASE"));
    byName.setText(QStringLiteral("SELECT 1 AS ONE"));
    byName.open();
    EXPECT_EQ(byName.database(), db.get());
}

TEST_P(Connection, OwnLoginRunsSessionSetupThenAfterConnect)
{
    QStringList order;
    struct Uninstall {
        ~Uninstall() { Database::setSessionSetup({}); }
    } uninstall;
    Database::setSessionSetup([&](Engine e, void *handle) {
        order << QStringLiteral("setup");
        EXPECT_EQ(e, engine());
        EXPECT_NE(handle, nullptr);
    });
    Database own(QStringLiteral("Own"));
    own.setParams(scratch->loginParams());
    own.setAfterConnect([&] { order << QStringLiteral("afterConnect"); });
    // A query on a closed database logs in first.
    Query q(&own);
    q.setText(QStringLiteral("SELECT 1 AS ONE"));
    q.open();
    EXPECT_EQ(order, QStringList({"setup", "afterConnect"}));
    EXPECT_TRUE(own.isOpen());
    EXPECT_FALSE(own.isAdopted());

    if (engine() == Engine::SQLite) {
        // LIKE is case-sensitive on own logins, as on the original server.
        EXPECT_EQ(scalar(QStringLiteral("SELECT CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END")).toLongLong(), 0);
    }
}

TEST_P(Connection, CloseClosesItsQueries)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT code FROM t"));
    q.open();
    QSignalSpy closed(&q, &Query::afterClose);
    db->close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(closed.count(), 1);
    db->open();
    q.open();   // compiled again on the new session
    EXPECT_TRUE(q.isOpen());
}

TEST_P(Connection, AdoptedHandleIsNeverClosed)
{
    void *handle = nullptr;
    if (engine() == Engine::SQLite) {
        sqlite3 *s = nullptr;
        ASSERT_EQ(sqlite3_open(scratch->sqlitePath().toUtf8().constData(), &s), SQLITE_OK);
        handle = s;
    } else {
        PGconn *c = PQconnectdb(scratch->pgConninfo().toUtf8().constData());
        ASSERT_EQ(PQstatus(c), CONNECTION_OK);
        handle = c;
    }
    {
        Database host(QStringLiteral("Host"));
        int connected = 0;
        host.setAfterConnect([&] { ++connected; });
        host.adopt(engine(), handle);
        EXPECT_TRUE(host.isAdopted());
        EXPECT_EQ(host.nativeHandle(), handle);
        Query q(&host);
        for (int i = 0; i < 5; ++i) {   // every new text compiles anew
            q.setText(QStringLiteral("SELECT COUNT(*) + %1 AS N FROM t").arg(i));
            q.open();
            EXPECT_EQ(q.value(0, 0).toLongLong(), i);
        }
        EXPECT_EQ(connected, 0);
        host.release();
        EXPECT_FALSE(host.isOpen());
        EXPECT_FALSE(q.isOpen());
    }
    // The host's session is alive and holds no statement of the layer.
    if (engine() == Engine::SQLite) {
        auto *s = static_cast<sqlite3 *>(handle);
        EXPECT_EQ(sqlite3_next_stmt(s, nullptr), nullptr);
        EXPECT_EQ(sqlite3_exec(s, "SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_close(s), SQLITE_OK);
    } else {
        auto *c = static_cast<PGconn *>(handle);
        PGresult *res = PQexec(c, "SELECT COUNT(*) FROM pg_prepared_statements");
        ASSERT_EQ(PQresultStatus(res), PGRES_TUPLES_OK);
        EXPECT_STREQ(PQgetvalue(res, 0, 0), "0");
        PQclear(res);
        PQfinish(c);
    }
}

// The host's session may show dates in another style (PostgreSQL's
// DateStyle "SQL, DMY"); an adopting layer reads them all the same.
TEST_P(Connection, AdoptedSessionReadsDatesWhateverItsStyle)
{
    exec(QStringLiteral("CREATE TABLE d (moment timestamp(0))"));
    exec(QStringLiteral("INSERT INTO d VALUES ('2024-02-29 13:45:59')"));
    if (isPostgres())
        exec(QStringLiteral("SET DateStyle TO SQL, DMY"));
    Database host(QStringLiteral("Host"));
    host.adopt(engine(), db->nativeHandle());
    Query q(&host);
    q.setText(QStringLiteral("SELECT moment FROM d"));
    q.open();
    EXPECT_EQ(q.value(0, 0), QVariant::fromValue(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 59))));
    host.release();
}

// A query keeps its compiled statement; the session may lose it or the
// table may change shape in between.
TEST_P(Connection, CompiledStatementsOutliveSessionChanges)
{
    insert(1);
    Query q(db.get());
    q.setText(QStringLiteral("SELECT * FROM t"));
    q.open();
    EXPECT_EQ(q.fieldCount(), 1);
    q.close();
    exec(QStringLiteral("ALTER TABLE t ADD COLUMN note varchar(10)"));
    if (isPostgres())
        exec(QStringLiteral("DEALLOCATE ALL"));
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.value(QStringLiteral("CODE")).toLongLong(), 1);
}

TEST_P(Connection, TransactionsCommitAndRollBack)
{
    EXPECT_FALSE(db->inTransaction());
    db->startTransaction();
    EXPECT_TRUE(db->inTransaction());
    EXPECT_THROW(db->startTransaction(), DatabaseError);
    insert(1);
    db->commit();
    EXPECT_FALSE(db->inTransaction());

    db->startTransaction();
    insert(2);
    db->rollback();
    EXPECT_FALSE(db->inTransaction());
    db->rollback();   // nothing to roll back: no error
    EXPECT_THROW(db->commit(), DatabaseError);
    EXPECT_EQ(codes(), QList<qint64>({1}));
}

TEST_P(Connection, SavepointsInsideATransaction)
{
    db->startTransaction();
    insert(1);
    db->savepoint(QStringLiteral("unit"));
    insert(2);
    db->rollbackToSavepoint(QStringLiteral("unit"));
    db->releaseSavepoint(QStringLiteral("unit"));
    EXPECT_TRUE(db->inTransaction());
    db->savepoint(QStringLiteral("unit2"));
    insert(3);
    db->releaseSavepoint(QStringLiteral("unit2"));
    db->commit();
    EXPECT_EQ(codes(), QList<qint64>({1, 3}));
    EXPECT_THROW(db->savepoint(QStringLiteral("bad name; DROP TABLE t")), DatabaseError);
}

// Outside a transaction a savepoint opens one; releasing it commits.
TEST_P(Connection, SavepointOutsideATransaction)
{
    db->savepoint(QStringLiteral("op"));
    EXPECT_TRUE(db->inTransaction());
    insert(1);
    db->releaseSavepoint(QStringLiteral("op"));
    EXPECT_FALSE(db->inTransaction());

    db->savepoint(QStringLiteral("op"));
    insert(2);
    db->rollbackToSavepoint(QStringLiteral("op"));
    EXPECT_TRUE(db->inTransaction());
    db->releaseSavepoint(QStringLiteral("op"));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(codes(), QList<qint64>({1}));
}

// A batch of reads: one state of the file on SQLite (PostgreSQL reads as
// without it); no transaction of the session's, and one started inside
// commits as it would anywhere.
TEST_P(Connection, ReadBatchesReadTogetherAndLeaveTransactionsAlone)
{
    insert(1);
    const auto other = scratch->connect(QStringLiteral("Other"));
    const auto otherInserts = [&](qint64 code) {
        Query q(other.get());
        q.setText(QStringLiteral("INSERT INTO t (code) VALUES (:CODE)"));
        q.param(QStringLiteral("CODE")).setAsInteger(code);
        q.execSql();
    };
    {
        const Database::ReadBatch batch(db.get());
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(codes(), QList<qint64>({1}));
        otherInserts(2);
        EXPECT_EQ(codes(), isPostgres() ? QList<qint64>({1, 2}) : QList<qint64>({1}));
    }
    EXPECT_EQ(codes(), QList<qint64>({1, 2}));

    {
        const Database::ReadBatch batch(db.get());
        EXPECT_EQ(codes(), QList<qint64>({1, 2}));
        db->atomically(QStringLiteral("unit"), [&] { insert(3); });
        EXPECT_FALSE(db->inTransaction());
        db->startTransaction();
        insert(4);
        db->commit();
        otherInserts(5);
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(codes(), QList<qint64>({1, 2, 3, 4, 5}));

    // Inside a transaction a batch is nothing of its own.
    db->startTransaction();
    { const Database::ReadBatch batch(db.get()); }
    EXPECT_TRUE(db->inTransaction());
    insert(6);
    db->commit();
    const Database::ReadBatch none(nullptr);
    EXPECT_EQ(codes(), QList<qint64>({1, 2, 3, 4, 5, 6}));
}

// A failed statement aborts a PostgreSQL transaction: its commit must then
// fail rather than report success. SQLite keeps the transaction usable.
TEST_P(Connection, CommitAfterAFailedStatement)
{
    db->startTransaction();
    insert(1);
    EXPECT_THROW(insert(1), DatabaseError);
    if (isPostgres()) {
        EXPECT_THROW(db->commit(), DatabaseError);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_TRUE(codes().isEmpty());
    } else {
        db->commit();
        EXPECT_EQ(codes(), QList<qint64>({1}));
    }
}

TEST_P(Connection, EngineErrorTextAndState)
{
    insert(1);
    struct ErrorCase {
        QString sql;
        QString sqliteText, sqliteState, pgText, pgState;
    };
    const std::vector<ErrorCase> cases = {
        {QStringLiteral("SELECT * FROM no_such_table"), QStringLiteral("no such table: no_such_table"),
         QStringLiteral("1"), QStringLiteral("relation \"no_such_table\" does not exist"), QStringLiteral("42P01")},
        {QStringLiteral("INSERT INTO t (code) VALUES (1)"), QStringLiteral("UNIQUE constraint failed: t.code"),
         QStringLiteral("1555"), QStringLiteral("duplicate key value violates unique constraint \"t_pkey\""),
         QStringLiteral("23505")},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        for (bool direct : {false, true}) {
            try {
                if (direct) {
                    db->executeDirect(c.sql);
                } else {
                    Query q(db.get());
                    q.setText(c.sql);
                    q.open();
                }
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.message(), isPostgres() ? c.pgText : c.sqliteText);
                EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
                EXPECT_EQ(e.sqlState(), isPostgres() ? c.pgState : c.sqliteState);
            }
        }
    }
}

// The test hook fails the n-th statement whose text holds a fragment, or
// whose query bears that name, without reaching the engine; other statements
// pass uncounted, and it fires once.
TEST_P(Connection, FaultInjectionFailsTheStatementNamedByItsTextOrName)
{
    db->failStatement(QStringLiteral("insert into T"), QStringLiteral("boom"), 2);   // case is ignored
    insert(1);
    exec(QStringLiteral("UPDATE t SET code = code WHERE 1 = 0"));   // not an INSERT: not counted
    EXPECT_EQ(errorOf([&] { insert(2); }), QStringLiteral("boom"));   // the second INSERT
    insert(3);
    EXPECT_EQ(codes(), QList<qint64>({1, 3}));

    Query named(db.get());
    named.setObjectName(QStringLiteral("Qr_Codigos"));
    named.setText(QStringLiteral("SELECT code FROM t"));
    db->failStatement(QStringLiteral("qr_codigos"));
    EXPECT_EQ(codes(), QList<qint64>({1, 3}));   // another query's text does not hold the name
    EXPECT_EQ(errorOf([&] { named.open(); }), QStringLiteral("injected failure"));
    db->failStatement(QStringLiteral("DELETE FROM t"));
    EXPECT_EQ(errorOf([&] { exec(QStringLiteral("DELETE FROM t")); }), QStringLiteral("injected failure"));

    // Transaction control is never a statement of the hook's, so a test can
    // still roll back; a cleared fault fires no more.
    db->startTransaction();
    db->failStatement(QString());   // any statement
    EXPECT_EQ(errorOf([&] { insert(4); }), QStringLiteral("injected failure"));
    db->rollback();
    db->failStatement(QStringLiteral("INSERT"));
    db->clearStatementFault();
    insert(6);
    EXPECT_EQ(codes(), QList<qint64>({1, 3, 6}));
}

// The counting form the window tests still use: every statement counts.
TEST_P(Connection, FaultInjectionFailsTheNthStatement)
{
    db->failAtStatement(3, QStringLiteral("boom"));
    insert(1);                                                  // 1
    exec(QStringLiteral("UPDATE t SET code = code WHERE 1 = 0"));   // 2: executeDirect counts too
    EXPECT_EQ(errorOf([&] { insert(2); }), QStringLiteral("boom"));   // 3
    db->failAtStatement(1);
    db->failAtStatement(0);
    insert(3);
    EXPECT_EQ(codes(), QList<qint64>({1, 3}));
}

QC_INSTANTIATE_ENGINES(Connection);

} // namespace orbex::test
