// Rows ordered and counted by the query as they arrive, against the engine
// doing the same with ORDER BY and COUNT(*) OVER (PARTITION BY ...).

#include "DbFixture.h"

using orbex::db::DatabaseError;
using orbex::db::Query;

namespace orbex::test {

// Checks that a Query can sort its rows and add a count per group by itself, with the result the
// engine gives for the same work. SetUp fills one table, and cells turns a query's rows into text
// so that two results compare as lists. The wishes are given through countRowsPer and orderRowsBy
// before open, which applies them. The later tests cover nulls, ties and missing fields with small
// statements of their own.
class Arrange : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE t (id numeric(18,0), box varchar(20), grp varchar(20), amount numeric(12,3), "
                            "at timestamp, note varchar(20))"));
        // 150 rows in no order: texts that sort by their characters' codes
        // ('Z' < 'a' < 'avião' < 'Ávila'), times that tie within a group,
        // box numbers printed up to three times, nulls past the first 64 rows.
        const QStringList groups = {QStringLiteral("avião"), QStringLiteral("Z"), QStringLiteral("Ávila"),
                                    QStringLiteral("a"), QString()};
        QStringList values;
        for (int i = 0; i < 150; ++i) {
            // 37 and 150 share no factor, so each id from 1 to 150 comes up once, out of order: 1,
            // 38, 75, 112, 149, 36.
            const int id = (i * 37) % 150 + 1;
            // Ids 45 apart share both grp and at: 9, 54, 99 and 144 all have the empty group and
            // 2025-03-01 00:00. The null QString ends up between quotes, so it is stored as an
            // empty text, not as NULL.
            values << QStringLiteral("(%1, 'B%2', '%3', %4, '2025-03-%5 0%6:00:00', %7)")
                          .arg(id)
                          .arg(id % 60)
                          .arg(groups[id % groups.size()])
                          .arg(id % 7 == 0 ? QStringLiteral("NULL") : QString::number(id * 1.5 - 40))
                          .arg(1 + id % 9, 2, 10, QLatin1Char('0'))
                          .arg(id % 3)
                          .arg(id > 70 && id % 4 == 0 ? QStringLiteral("NULL") : QStringLiteral("'n%1'").arg(id));
        }
        exec(QStringLiteral("INSERT INTO t VALUES ") + values.join(QStringLiteral(", ")));
    }

    static QStringList cells(const Query &q)
    {
        QStringList out;
        for (int row = 0; row < q.rowCount(); ++row) {
            QStringList line;
            for (const char *name : {"id", "box", "grp", "amount", "at", "note", "n"}) {
                const int c = q.fieldIndex(QLatin1String(name));
                // Nulls are spelled out so that they can't pass for the empty texts in grp.
                line << (q.isNull(row, c) ? QStringLiteral("null") : q.value(row, c).toString());
            }
            out << line.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_P(Arrange, OrderAndCountAreTheEnginesOwn)
{
    Query engine(db.get());
    // The id as last key settles the ties, without which the two results could differ in order.
    // None of the three keys holds a NULL, which SQLite sorts first and PostgreSQL last by
    // default.
    engine.setText(QStringLiteral("SELECT id, box, grp, amount, at, note, COUNT(*) OVER (PARTITION BY box) AS n "
                                  "FROM t ORDER BY grp, at, id"));
    engine.open();
    Query arranged(db.get());
    arranged.setText(QStringLiteral("SELECT id, box, grp, amount, at, note FROM t"));
    // The field is given as "BOX" though the column is box: its name is matched without regard to
    // case.
    arranged.countRowsPer(QStringLiteral("BOX"), QStringLiteral("n"));
    arranged.orderRowsBy({QStringLiteral("grp"), QStringLiteral("at"), QStringLiteral("id")});
    arranged.open();
    ASSERT_EQ(arranged.rowCount(), 150);
    EXPECT_EQ(arranged.field(arranged.fieldCount() - 1).name, QStringLiteral("n"));
    EXPECT_EQ(arranged.field(arranged.fieldCount() - 1).type, db::FieldType::Integer);
    EXPECT_EQ(cells(arranged), cells(engine));

    // Edits land on the row shown, in every kind of column.
    const QStringList before = cells(arranged);
    const int note = arranged.fieldIndex(QStringLiteral("note")), amount = arranged.fieldIndex(QStringLiteral("amount"));
    arranged.setValue(0, note, QStringLiteral("edited"));
    arranged.setValue(0, amount, 12.5);
    // Row 1 is id 54, whose box B54 it shares with id 114, so its count goes from 2 to 7.
    arranged.setValue(1, arranged.fieldIndex(QStringLiteral("n")), 7);
    EXPECT_EQ(arranged.value(0, note).toString(), QStringLiteral("edited"));
    EXPECT_EQ(arranged.text(0, note).toString(), QStringLiteral("edited"));
    EXPECT_DOUBLE_EQ(arranged.asFloat(0, amount), 12.5);
    EXPECT_EQ(arranged.value(1, arranged.fieldIndex(QStringLiteral("n"))).toInt(), 7);
    EXPECT_EQ(cells(arranged).mid(2), before.mid(2));

    // Opened again, the same rows come back in the same order.
    arranged.close();
    // The edits changed only the rows in memory, so they are gone now, while the order and the
    // count still apply.
    arranged.open();
    EXPECT_EQ(cells(arranged), before);
}

TEST_P(Arrange, NullsComeFirstAndEqualRowsKeepTheStatementsOrder)
{
    Query q(db.get());
    // The statement delivers 1a, 2b, NULL c, 2d. Sorting by x moves the NULL to the front and
    // leaves 2b before 2d; the NULL forms a group of its own with count 1.
    q.setText(QStringLiteral("SELECT x, y FROM (SELECT 2 AS x, 'b' AS y UNION ALL SELECT NULL, 'c' "
                             "UNION ALL SELECT 1, 'a' UNION ALL SELECT 2, 'd') u ORDER BY y"));
    q.orderRowsBy({QStringLiteral("x")});
    q.countRowsPer(QStringLiteral("x"), QStringLiteral("n"));
    q.open();
    QStringList got;
    for (int row = 0; row < q.rowCount(); ++row)
        got << (q.isNull(row, 0) ? QStringLiteral("-") : q.value(row, 0).toString()) + q.value(row, 1).toString()
                   + q.value(row, 2).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("-c1"), QStringLiteral("1a1"), QStringLiteral("2b2"),
                                QStringLiteral("2d2")}));
}

TEST_P(Arrange, AFieldTheRowsLackFailsTheOpening)
{
    for (const bool count : {true, false}) {
        Query q(db.get());
        q.setText(QStringLiteral("SELECT id FROM t"));
        // Both calls accept the unknown name, and the error comes from open. In the order list a
        // valid key stands first, so the later ones must be checked too.
        if (count)
            q.countRowsPer(QStringLiteral("box"), QStringLiteral("n"));
        else
            q.orderRowsBy({QStringLiteral("id"), QStringLiteral("box")});
        EXPECT_THROW(q.open(), DatabaseError);
        EXPECT_FALSE(q.isOpen());
    }
}

QC_INSTANTIATE_ENGINES(Arrange);

} // namespace orbex::test
