// Open rows, the cursor over them, the query's signals and client-side edits.

#include "DbFixture.h"

#include <QCoreApplication>

using orbex::db::DatabaseError;
using orbex::db::Query;

namespace orbex::test {

// Checks how an open query moves its cursor, emits its signals and takes edits in memory, against
// a table that SetUp() fills with codes 10, 20 and 30, so that ordered by code they are rows 0, 1
// and 2. A test passes its query to record() before opening it; the handlers append to the shared
// events list and take() empties it, so an expectation sees just what happened since the previous
// take(). The later tests leave the signals aside and compare stored values across large results,
// failed openings, reopenings and a changed table.
class Cursor : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone, so it is
        // tested again here; db may still be null then, and exec() dereferences it.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE c (code numeric(18,0), name varchar(20))"));
        exec(QStringLiteral("INSERT INTO c VALUES (10, 'ten'), (20, 'twenty'), (30, 'thirty')"));
    }

    // Records the query's signals in order.
    void record(Query &q)
    {
        // The handlers write to the fixture's events, which outlives them because each query is a
        // local of its test body.
        QObject::connect(&q, &Query::afterOpen, [&] { events << QStringLiteral("open"); });
        // The row is read when the signal fires, so "scroll1" means that the cursor already stands
        // on row 1 when listeners are told.
        QObject::connect(&q, &Query::afterScroll,
                         [&, p = &q] { events << QStringLiteral("scroll%1").arg(p->currentRow()); });
        QObject::connect(&q, &Query::beforeClose, [&] { events << QStringLiteral("beforeClose"); });
        QObject::connect(&q, &Query::afterClose, [&] { events << QStringLiteral("afterClose"); });
        QObject::connect(&q, &Query::valueChanged,
                         [&](int row, int column) { events << QStringLiteral("changed%1.%2").arg(row).arg(column); });
    }

    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }

    QStringList events;
};

TEST_P(Cursor, WalksLikeTheOriginalDatasets)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT code, name FROM c ORDER BY code"));
    record(q);
    q.open();
    // Opening moves to row 0 by itself, and listeners hear of the opening before that first
    // scroll.
    EXPECT_EQ(take(), QStringList({"open", "scroll0"}));
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());

    QStringList names;
    // first() emits scroll0 although the cursor is already on row 0, which is why the list below
    // starts with it; setCurrentRow() to the present row, tested further down, emits nothing.
    for (q.first(); !q.eof(); q.next())
        names << q.value(QStringLiteral("NAME")).toString();
    EXPECT_EQ(names, QStringList({"ten", "twenty", "thirty"}));
    EXPECT_EQ(q.currentRow(), 2);   // Next on the last row sets EOF and stays
    EXPECT_EQ(take(), QStringList({"scroll0", "scroll1", "scroll2"}));

    struct Step {
        const char *what;
        std::function<void()> move;
        int row;
        bool bof, eof;
        QStringList events;
    };
    // The steps form one chain: each starts where the one before left the cursor, the first from
    // row 2 with EOF set, so reordering them changes the expected values. The flags tell how the
    // cursor arrived, not just where it is: last() ends on row 2 with EOF true, while locating
    // code 30 ends on the same row with EOF false. A refused or fruitless move keeps the row and
    // emits nothing.
    const std::vector<Step> steps = {
        {"prior", [&] { q.prior(); }, 1, false, false, {"scroll1"}},
        {"first", [&] { q.first(); }, 0, true, false, {"scroll0"}},
        {"prior at first", [&] { q.prior(); }, 0, true, false, {}},
        {"last", [&] { q.last(); }, 2, false, true, {"scroll2"}},
        {"next at last", [&] { q.next(); }, 2, false, true, {}},
        {"set row", [&] { q.setCurrentRow(1); }, 1, false, false, {"scroll1"}},
        {"set same row", [&] { q.setCurrentRow(1); }, 1, false, false, {}},
        {"set row out of range", [&] { q.setCurrentRow(3); }, 1, false, false, {}},
        {"locate", [&] { EXPECT_TRUE(q.locate(QStringLiteral("code"), 30)); }, 2, false, false, {"scroll2"}},
        {"locate text", [&] { EXPECT_TRUE(q.locate(QStringLiteral("NAME"), QStringLiteral("ten"))); }, 0, false, false,
         {"scroll0"}},
        {"locate absent", [&] { EXPECT_FALSE(q.locate(QStringLiteral("code"), 25)); }, 0, false, false, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.move();
        EXPECT_EQ(q.currentRow(), s.row);
        EXPECT_EQ(q.bof(), s.bof);
        EXPECT_EQ(q.eof(), s.eof);
        EXPECT_EQ(take(), s.events);
    }

    q.open();   // already open: nothing happens
    EXPECT_TRUE(take().isEmpty());
    q.close();
    q.close();
    // Two calls to close() give one pair of signals, so closing a closed query is harmless to
    // listeners.
    EXPECT_EQ(take(), QStringList({"beforeClose", "afterClose"}));
    EXPECT_EQ(q.currentRow(), -1);
    EXPECT_EQ(q.rowCount(), 0);
}

TEST_P(Cursor, EmptyResult)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT code FROM c WHERE code < 0"));
    record(q);
    q.open();
    // With no row to stand on there is no scroll after the opening; BOF and EOF are both true and
    // the row is -1.
    EXPECT_EQ(take(), QStringList({"open"}));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.currentRow(), -1);
    // A known field without a current row reads as null, unlike an unknown name, which throws.
    EXPECT_TRUE(q.value(QStringLiteral("CODE")).isNull());
    q.next();
    q.first();
    EXPECT_TRUE(take().isEmpty());
}

TEST_P(Cursor, FieldsByName)
{
    Query q(db.get());
    // The quoted alias keeps its mixed case in the field's name, while the lookup by "CODE" still
    // finds it.
    q.setText(QStringLiteral("SELECT code AS \"Code\", name FROM c"));
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.field(0).name, QStringLiteral("Code"));
    EXPECT_EQ(q.fieldIndex(QStringLiteral("CODE")), 0);
    // fieldIndex() is the lookup for a field that may be absent: it answers -1 where fieldByName()
    // and value() throw.
    EXPECT_EQ(q.fieldIndex(QStringLiteral("nothing")), -1);
    EXPECT_THROW(q.fieldByName(QStringLiteral("nothing")), DatabaseError);
    EXPECT_THROW(q.value(QStringLiteral("nothing")), DatabaseError);
}

TEST_P(Cursor, ClientEditsAreNeverWrittenBack)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT code, name, 0 AS SELECIONADO FROM c ORDER BY code"));
    record(q);
    q.open();
    // Discards the signals of the opening so that the list checked below holds the edits alone.
    take();
    const int tick = q.fieldIndex(QStringLiteral("SELECIONADO"));
    q.setValue(1, tick, 1.0);   // converted to the column's type
    q.setValue(2, tick, true);
    q.setValue(0, 1, QStringLiteral("dez"));
    q.setValue(2, 1, QVariant());
    q.setValue(0, 0, 123456789012LL);   // wider than the values fetched
    // Each entry is row, then column: "changed1.2" is the tick set on row 1. An edit does not need
    // the cursor on its row.
    EXPECT_EQ(take(), QStringList({"changed1.2", "changed2.2", "changed0.1", "changed2.1", "changed0.0"}));
    // The double 1.0 and the boolean true both read back as the 64-bit integer 1, because the
    // column came from the integer literal 0.
    EXPECT_EQ(q.value(1, tick), QVariant::fromValue(qint64(1)));
    EXPECT_EQ(q.value(2, tick), QVariant::fromValue(qint64(1)));
    EXPECT_EQ(q.value(0, tick), QVariant::fromValue(qint64(0)));
    EXPECT_EQ(q.value(0, 1).toString(), QStringLiteral("dez"));
    EXPECT_TRUE(q.isNull(2, 1));
    EXPECT_EQ(q.value(0, 0), QVariant::fromValue(qint64(123456789012LL)));
    // The wide value put in row 0 must leave its neighbours in the column intact.
    EXPECT_EQ(q.value(1, 0), QVariant::fromValue(qint64(20)));
    // The rows are 0 to 2, so 3 is the first index past the end.
    EXPECT_THROW(q.setValue(3, 0, 1), DatabaseError);

    q.close();
    q.open();
    // Reopening reads the table again, and the tick, the name and the code are back to 0, "ten"
    // and 10.
    EXPECT_EQ(q.value(1, tick), QVariant::fromValue(qint64(0)));
    EXPECT_EQ(q.value(0, 1).toString(), QStringLiteral("ten"));
    EXPECT_EQ(q.value(0, 0), QVariant::fromValue(qint64(10)));
}

// Many rows of every kind survive the compact storage unchanged.
TEST_P(Cursor, ManyRowsReadBackExactly)
{
    exec(QStringLiteral("CREATE TABLE m (code numeric(18,0), qty numeric(18,3), name varchar(30), moment timestamp(0))"));
    // One transaction spans all the inserts, sparing a commit for each of the 3000 rows.
    db->startTransaction();
    Query insert(db.get());
    insert.setText(QStringLiteral("INSERT INTO m VALUES (:C, :Q, :N, :M)"));
    const int rows = 3000;
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < rows; ++i) {
        // codes grow past 8, 16 and 32 bits; every 7th row has nulls
        const qint64 code = qint64(i) * i * i * 100003;
        if (i % 7 == 3) {
            insert.param(QStringLiteral("C")).setNull(orbex::db::FieldType::Integer);
            insert.param(QStringLiteral("N")).setNull(orbex::db::FieldType::String);
        } else {
            // Odd rows are positive and even ones negative, so both signs are stored at each
            // width: row 1 holds 100003 and row 2 holds -800024.
            insert.param(QStringLiteral("C")).setAsInteger(i % 2 ? code : -code);
            insert.param(QStringLiteral("N")).setAsString(QStringLiteral("n%1").arg(i));
        }
        // Eighths are exact both in binary and in three decimals (row 1 is 0.125), so the reading
        // loop can compare doubles for equality.
        insert.param(QStringLiteral("Q")).setAsFloat(i / 8.0);
        insert.param(QStringLiteral("M")).setAsDateTime(base.addSecs(qint64(i) * 3607));
        insert.execSql();
    }
    db->commit();
    Query q(db.get());
    // The moment grows by 3607 seconds with each insert, so this order makes row i the i-th insert
    // and lets the loop below recompute each value from i. The code could not serve, as it changes
    // sign and is sometimes null.
    q.setText(QStringLiteral("SELECT code, qty, name, moment FROM m ORDER BY moment"));
    q.open();
    // Stops the test on a wrong count, because the loop indexes rows up to this number.
    ASSERT_EQ(q.rowCount(), rows);
    for (int i = 0; i < rows; ++i) {
        const qint64 code = qint64(i) * i * i * 100003;
        if (i % 7 == 3) {
            ASSERT_TRUE(q.isNull(i, 0) && q.isNull(i, 2)) << i;
        } else {
            ASSERT_EQ(q.value(i, 0).toLongLong(), i % 2 ? code : -code) << i;
            ASSERT_EQ(q.value(i, 2).toString(), QStringLiteral("n%1").arg(i)) << i;
        }
        ASSERT_EQ(q.value(i, 1).toDouble(), i / 8.0) << i;
        ASSERT_EQ(q.value(i, 3).toDateTime(), base.addSecs(qint64(i) * 3607)) << i;
    }
}

// Rows reach the client while the engine still produces them: a failure
// after the first rows, the engine's or the client's, fails the open and
// leaves the session ready for the next statement.
TEST_P(Cursor, AFailureAfterTheFirstRowsLeavesTheSessionReady)
{
    exec(QStringLiteral("CREATE TABLE big (code numeric(18,0))"));
    fillNumbers(QStringLiteral("big"), 5000);
    Query next(db.get());
    next.setText(QStringLiteral("SELECT COUNT(*) FROM big"));
    next.open();   // compiled before the failures, so that it runs at once after them
    next.close();
    Query q(db.get());
    // Row 4000 overflows the engine's integer (absolute value of the smallest 64-bit integer).
    q.setText(QStringLiteral("SELECT code, abs(CASE WHEN code = 4000 THEN CAST(-9223372036854775807 AS bigint) - 1 "
                             "ELSE CAST(code AS bigint) END) AS a FROM big ORDER BY code"));
    // The order by code puts 3999 good rows ahead of the one that overflows.
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.isOpen());
    // Row 4000 holds a text where the client expects a number.
    q.setText(QStringLiteral("SELECT code, CASE WHEN code = 4000 THEN 'x' ELSE '1' END AS n FROM big ORDER BY code"));
    // The engine sends n as text and has no objection to 'x'; the declared type makes the client
    // convert it, so this second failure arises on the client's side.
    q.declareField(QStringLiteral("n"), orbex::db::FieldType::Integer);
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.isOpen());

    // Runs on the same connection as both failed openings, so it would fail if either had left the
    // session unusable.
    next.open();
    EXPECT_EQ(next.value(0, 0).toInt(), 5000);
}

// A query reopened fills the storage and field list of its last opening
// again: each opening still reads its own types, nulls and declarations.
TEST_P(Cursor, EachOpeningReadsItsOwnValues)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT CASE WHEN :k = 1 THEN code ELSE code / 4.0 END AS v, "
                             "CASE WHEN :k = 1 THEN NULL ELSE name END AS name, code AS v2, name AS \"V\" "
                             "FROM c ORDER BY code"));
    // The parameter k picks the types and nulls of the next opening: with 1, v is the plain code
    // and name is null; with 2, v is a quarter of the code and name is filled.
    const auto openWith = [&](int k) {
        q.close();
        q.param(QStringLiteral("k")).setAsInteger(k);
        q.open();
    };
    openWith(1);
    EXPECT_EQ(q.value(0, 0).toDouble(), 10.0);
    EXPECT_TRUE(q.isNull(2, 1));
    // Columns 0 and 3 are named v and V, which differ in case alone; the lookup gives the earlier
    // one, and column 3 is reached by its index below.
    EXPECT_EQ(q.fieldIndex(QStringLiteral("v")), 0);   // the first field of a name, whatever its case
    EXPECT_EQ(q.fieldIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("V2")), 2);

    openWith(2);
    // Row 1 holds code 20, and 20 / 4.0 is 5.0; row 2 gives 30 / 4.0, or 7.5.
    EXPECT_EQ(q.value(1, 0).toDouble(), 5.0);
    EXPECT_EQ(q.value(2, 0).toDouble(), 7.5);
    EXPECT_EQ(q.field(0).type, orbex::db::FieldType::Float);
    EXPECT_EQ(q.value(2, 1).toString(), QStringLiteral("thirty"));
    EXPECT_EQ(q.value(0, 3).toString(), QStringLiteral("ten"));

    // Declared while the query is open and checked after the next opening, which reads the integer
    // column v2 as Float with this format.
    q.declareField(QStringLiteral("V2"), orbex::db::FieldType::Float, QStringLiteral("0.00"));
    openWith(1);
    EXPECT_EQ(q.field(2).type, orbex::db::FieldType::Float);
    EXPECT_EQ(q.field(2).displayFormat, QStringLiteral("0.00"));
    EXPECT_EQ(q.value(1, 2).toDouble(), 20.0);
    EXPECT_TRUE(q.isNull(0, 1));
    EXPECT_EQ(q.value(0, 0).toDouble(), 10.0);
    q.close();
    // Closing empties the field list, so even a declared name is no longer found.
    EXPECT_EQ(q.fieldCount(), 0);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("V2")), -1);
}

// A large list closed and opened again at once fills its kept storage; one
// closed while the event loop runs gives it back. Each opening reads its own rows.
TEST_P(Cursor, ALargeListReopenedReadsItsOwnRows)
{
    Query q(db.get());
    q.setText(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
                             "SELECT i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'row ' || i END AS t FROM n"));
    const auto openWith = [&](int count) {
        q.close();
        q.param(QStringLiteral("count")).setAsInteger(count);
        q.open();
        ASSERT_EQ(q.rowCount(), count);
        // Row count - 1 holds i = count, as the numbering starts at 1 and the rows at 0.
        EXPECT_EQ(q.value(count - 1, 0).toLongLong(), count);
        EXPECT_EQ(q.isNull(count - 1, 1), count % 3 == 0);
        // Row count - 2 holds i = count - 1, which is null when count % 3 is 1. For 10 that is i =
        // 9, so an empty string is expected; for 20000 it is "row 19999".
        EXPECT_EQ(q.value(count - 2, 1).toString(), count % 3 == 1 ? QString() : QStringLiteral("row %1").arg(count - 1));
    };
    openWith(20000);
    // Ten rows follow 20000 without a turn of the event loop, so rows left from the larger result
    // would show in the count.
    openWith(10);
    openWith(40000);
    q.close();
    // Lets work queued by close() run before the next opening, the case where the storage has been
    // given back.
    QCoreApplication::processEvents();
    openWith(20000);
}

// The table under an open statement changes shape (and, on PostgreSQL, the
// host discards the session's statements): the query compiles again.
TEST_P(Cursor, OpensAgainAfterTheTableChanged)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT * FROM c ORDER BY code"));
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
    q.close();
    exec(QStringLiteral("ALTER TABLE c ADD COLUMN note varchar(10)"));
    // Drops the session's prepared statements, so the reopening cannot rely on the one compiled by
    // the first open().
    if (isPostgres())
        exec(QStringLiteral("DEALLOCATE ALL"));
    q.open();
    // The star is expanded again on reopening: the added column makes three fields, and the three
    // rows remain.
    EXPECT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.rowCount(), 3);
}

QC_INSTANTIATE_ENGINES(Cursor);

} // namespace orbex::test
