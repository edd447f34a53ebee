// Query::execSqlBatch: every row with its values, rows affected, and a batch
// that fails at some row takes no effect, inside a transaction or not.

#include "DbFixture.h"

using orbex::db::DatabaseError;
using orbex::db::Param;
using orbex::db::Query;

namespace orbex::test {

class Batch : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE t (code numeric(18,0) PRIMARY KEY, name varchar(20), amount numeric(12,3))"));
    }

    // "code|name|amount" per row, in code order.
    QStringList rows()
    {
        Query q(db.get());
        q.setText(QStringLiteral("SELECT code, name, amount FROM t ORDER BY code"));
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3").arg(q.value(r, 0).toString(),
                                                  q.isNull(r, 1) ? QStringLiteral("<null>") : q.value(r, 1).toString(),
                                                  q.value(r, 2).toString());
        return out;
    }

    qint64 count() { return scalar(QStringLiteral("SELECT COUNT(*) AS N FROM t")).toLongLong(); }
};

// More rows than PostgreSQL's pipeline takes in one round trip; the amount
// goes in as a whole number on some rows and as a fraction on others.
TEST_P(Batch, InsertsEveryRowWithItsValues)
{
    const int n = 2500;
    Query q(db.get());
    q.setText(QStringLiteral("INSERT INTO t (code, name, amount) VALUES (:CODE, :NAME, :AMOUNT)"));
    const auto bind = [&](int offset) {
        return [&q, offset](qsizetype i) {
            q.param(QStringLiteral("CODE")).setAsInteger(offset + i);
            if (i % 3 == 0)
                q.param(QStringLiteral("NAME")).setNull(db::FieldType::String);
            else
                q.param(QStringLiteral("NAME")).setAsString(QStringLiteral("box %1").arg(i));
            if (i % 2 == 0)
                q.param(QStringLiteral("AMOUNT")).setAsInteger(i);
            else
                q.param(QStringLiteral("AMOUNT")).setAsFloat(i + 0.25);
        };
    };
    EXPECT_EQ(q.execSqlBatch(n, bind(0)), n);
    EXPECT_FALSE(db->inTransaction());
    const QStringList all = rows();
    ASSERT_EQ(all.size(), n);
    EXPECT_EQ(all[0], QStringLiteral("0|<null>|0"));
    EXPECT_EQ(all[1], QStringLiteral("1|box 1|1.25"));
    EXPECT_EQ(all[n - 1], QStringLiteral("2499|<null>|2499.25"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(amount) AS S FROM t")).toDouble(), (n - 1) * n / 2.0 + 0.25 * n / 2);

    // Inside a transaction the rows belong to it.
    db->startTransaction();
    EXPECT_EQ(q.execSqlBatch(3, bind(10000)), 3);
    EXPECT_TRUE(db->inTransaction());
    EXPECT_EQ(count(), n + 3);
    db->rollback();
    EXPECT_EQ(count(), n);
}

TEST_P(Batch, RowsAffectedAddUp)
{
    fillNumbers(QStringLiteral("t"), 10);
    const QList<std::pair<int, int>> ranges = {{1, 3}, {4, 4}, {100, 200}, {9, 20}};
    Query q(db.get());
    q.setText(QStringLiteral("DELETE FROM t WHERE code BETWEEN :LO AND :HI"));
    EXPECT_EQ(q.execSqlBatch(ranges.size(),
                             [&](qsizetype i) {
                                 q.param(QStringLiteral("LO")).setAsInteger(ranges[i].first);
                                 q.param(QStringLiteral("HI")).setAsInteger(ranges[i].second);
                             }),
              6);
    EXPECT_EQ(count(), 4);
}

TEST_P(Batch, EmptyBatchDoesNothing)
{
    Query q(db.get());
    q.setText(QStringLiteral("INSERT INTO t (code) VALUES (:CODE)"));
    int bound = 0;
    EXPECT_EQ(q.execSqlBatch(0, [&](qsizetype) { ++bound; }), 0);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(), 0);
}

// Row k fails: the engine refuses it (a duplicate key, in the pipeline's
// second round trip on PostgreSQL), the test hook fails it, or it has a
// parameter without a value. Outside a transaction nothing is written.
// Inside, the caller rolls back as after any failed statement; where the
// transaction stays usable (SQLite; a failure that never reached
// PostgreSQL) it holds its earlier work without the batch.
TEST_P(Batch, AFailingRowLeavesNothingWritten)
{
    exec(QStringLiteral("INSERT INTO t (code) VALUES (1)"));
    enum class Failure { DuplicateKey, TestHook, Untyped };
    struct FailCase {
        const char *what;
        Failure failure;
        qsizetype row;
        QString sqliteText, pgText;
    };
    const std::vector<FailCase> cases = {
        {"duplicate key", Failure::DuplicateKey, 1500, QStringLiteral("UNIQUE constraint failed: t.code"),
         QStringLiteral("duplicate key value violates unique constraint \"t_pkey\"")},
        {"test hook", Failure::TestHook, 2, QStringLiteral("boom"), QStringLiteral("boom")},
        {"untyped parameter", Failure::Untyped, 1001, QStringLiteral("No value for parameter 'CODE'"),
         QStringLiteral("No value for parameter 'CODE'")},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.what);
        Query q(db.get());
        q.setText(QStringLiteral("INSERT INTO t (code) VALUES (:CODE)"));
        Param &code = q.param(QStringLiteral("CODE"));
        const auto failingBatch = [&] {
            if (c.failure == Failure::TestHook)
                db->failStatement(QStringLiteral("INSERT INTO t"), QStringLiteral("boom"), int(c.row) + 1);
            try {
                q.execSqlBatch(2000, [&](qsizetype i) {
                    if (i != c.row)
                        code.setAsInteger(100 + i);
                    else if (c.failure == Failure::Untyped)
                        code.clear();
                    else if (c.failure == Failure::DuplicateKey)
                        code.setAsInteger(1);
                });
                ADD_FAILURE() << "no error";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.message(), isPostgres() ? c.pgText : c.sqliteText);
                EXPECT_EQ(e.batchRow(), c.row);
            }
        };

        failingBatch();
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(rows(), QStringList({"1|<null>|"}));

        db->startTransaction();
        exec(QStringLiteral("INSERT INTO t (code) VALUES (2)"));
        failingBatch();
        EXPECT_TRUE(db->inTransaction());
        if (!isPostgres() || c.failure != Failure::DuplicateKey) {
            EXPECT_EQ(rows(), QStringList({"1|<null>|", "2|<null>|"}));
        }
        db->rollback();
        EXPECT_EQ(rows(), QStringList({"1|<null>|"}));

        // The query goes on working.
        EXPECT_EQ(q.execSqlBatch(2, [&](qsizetype i) { code.setAsInteger(50 + i); }), 2);
        exec(QStringLiteral("DELETE FROM t WHERE code <> 1"));
    }
}

// The session loses the compiled statement, or the table changes shape,
// between two batches: the next batch compiles it again.
TEST_P(Batch, SurvivesALostStatement)
{
    Query q(db.get());
    q.setText(QStringLiteral("INSERT INTO t (code) VALUES (:CODE)"));
    EXPECT_EQ(q.execSqlBatch(2, [&](qsizetype i) { q.param(QStringLiteral("CODE")).setAsInteger(1 + i); }), 2);
    exec(QStringLiteral("ALTER TABLE t ADD COLUMN note varchar(10)"));
    if (isPostgres())
        exec(QStringLiteral("DEALLOCATE ALL"));
    EXPECT_EQ(q.execSqlBatch(2, [&](qsizetype i) { q.param(QStringLiteral("CODE")).setAsInteger(3 + i); }), 2);
    EXPECT_EQ(count(), 4);
}

QC_INSTANTIATE_ENGINES(Batch);

} // namespace orbex::test
