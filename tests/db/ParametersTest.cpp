// Named parameters of a Query on both engines: deriving them from the text,
// keeping values by name, one value for a repeated name.

#include "DbFixture.h"

using orbex::db::DatabaseError;
using orbex::db::FieldType;
using orbex::db::Query;

namespace orbex::test {

class Parameters : public DbFixture {};

TEST_P(Parameters, NewTextKeepsTheValuesOfSurvivingNames)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT :A AS A, :B AS B"));
    q.param(QStringLiteral("A")).setAsInteger(1);
    q.param(QStringLiteral("b")).setAsString(QStringLiteral("kept"));

    q.setSql({QStringLiteral("SELECT :C AS C,"), QStringLiteral(" :b AS B")});
    EXPECT_EQ(q.findParam(QStringLiteral("A")), nullptr);
    EXPECT_EQ(q.param(QStringLiteral("C")).type(), FieldType::Unknown);
    q.param(QStringLiteral("C")).setAsFloat(2.5);
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("B")).toString(), QStringLiteral("kept"));
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("C")).toDouble(), 2.5);

    q.addLine(QStringLiteral(", :D AS D"));
    EXPECT_FALSE(q.isOpen());   // a new text closes the query
    ASSERT_EQ(q.params().size(), 3u);
    EXPECT_EQ(q.param(QStringLiteral("b")).value().toString(), QStringLiteral("kept"));
}

// A number typed in a code field: whole values travel as integers (the key
// columns' indexes serve them), anything else as the number it is.
TEST_P(Parameters, ATypedNumberBindsAWholeValueAsAnInteger)
{
    const struct {
        double value;
        FieldType type;
    } cases[] = {{101, FieldType::Integer},  {-3, FieldType::Integer}, {0, FieldType::Integer},
                 {2.5, FieldType::Float},    {-0.25, FieldType::Float}, {1e17, FieldType::Float}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Query q(db.get());
        q.setText(QStringLiteral("SELECT :N AS N"));
        q.param(QStringLiteral("N")).setAsNumber(c.value);
        EXPECT_EQ(q.param(QStringLiteral("N")).type(), c.type);
        q.open();
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("N")).toDouble(), c.value);
    }
}

// A search switches its filter blocks off and on: each text runs as itself,
// and the text compiled before comes back with its values.
TEST_P(Parameters, TextsSwitchedBackAndForthRunAsWritten)
{
    Query q(db.get());
    const QString first = QStringLiteral("SELECT :A AS V");
    const QString second = QStringLiteral("SELECT :B * 2 AS V");
    q.setText(first);
    q.param(QStringLiteral("A")).setAsInteger(7);
    q.open();
    EXPECT_EQ(q.value(0, 0).toInt(), 7);
    q.setText(second);
    q.param(QStringLiteral("B")).setAsInteger(5);
    q.open();
    EXPECT_EQ(q.value(0, 0).toInt(), 10);
    q.setText(first);
    EXPECT_EQ(q.param(QStringLiteral("A")).type(), FieldType::Unknown);   // a name that left the text loses its value
    q.param(QStringLiteral("A")).setAsInteger(8);
    q.open();
    EXPECT_EQ(q.value(0, 0).toInt(), 8);
}

TEST_P(Parameters, RepeatedNameCarriesOneValue)
{
    exec(QStringLiteral("CREATE TABLE t (a numeric(18,0), b numeric(18,0))"));
    exec(QStringLiteral("INSERT INTO t VALUES (1, 9), (9, 2), (3, 4)"));
    Query q(db.get());
    q.setText(QStringLiteral("SELECT COUNT(*) AS N, :k * 10 AS K10 FROM t WHERE a = :K OR b = :k"));
    ASSERT_EQ(q.params().size(), 1u);
    q.param(QStringLiteral("K")).setAsInteger(9);
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("N")).toLongLong(), 2);
    EXPECT_EQ(q.value(QStringLiteral("K10")).toLongLong(), 90);
}

TEST_P(Parameters, NumericNames)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT :1 AS A, :2 AS B, :1 AS C"));
    q.param(QStringLiteral("1")).setAsString(QStringLiteral("x"));
    q.param(QStringLiteral("2")).setAsString(QStringLiteral("y"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("A")).toString() + q.value(QStringLiteral("B")).toString()
                  + q.value(QStringLiteral("C")).toString(),
              QStringLiteral("xyx"));
}

TEST_P(Parameters, QuotedTextCommentsAndDoubledColonsReachTheEngineUnscanned)
{
    Query q(db.get());
    q.setSql({QStringLiteral("SELECT 'a:b ::c' AS LIT, :P AS P -- :NOT_ONE"),
              QStringLiteral("/* :NOR_THIS */ , 'it''s :x' AS Q")});
    ASSERT_EQ(q.params().size(), 1u);
    q.param(QStringLiteral("P")).setAsInteger(7);
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("LIT")).toString(), QStringLiteral("a:b ::c"));
    EXPECT_EQ(q.value(QStringLiteral("Q")).toString(), QStringLiteral("it's :x"));

    // Outside quotes "::" is one colon: on PostgreSQL the cast operator.
    if (isPostgres()) {
        q.setText(QStringLiteral("SELECT '41'::::integer + :P AS V"));
        q.open();
        EXPECT_EQ(q.value(QStringLiteral("V")).toLongLong(), 48);
    }
}

// A -- comment ends at any line break the query splits lines at, a lone
// carriage return included, for the scanner and the engine alike.
TEST_P(Parameters, LineCommentEndsAtEveryLineBreak)
{
    Query q(db.get());
    for (const QString &lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        for (const bool asLines : {false, true}) {
            const QString text = QStringLiteral("SELECT 1 AS A -- :NOT_ONE") + lineBreak + QStringLiteral(", :P AS P");
            asLines ? q.setSql({text}) : q.setText(text);
            ASSERT_EQ(q.params().size(), 1u) << qPrintable(text.toUtf8().toPercentEncoding());
            q.param(QStringLiteral("P")).setAsInteger(5);
            q.open();
            EXPECT_EQ(q.value(QStringLiteral("P")).toLongLong(), 5);
        }
    }
}

// A text no column can hold as given (a NUL character, which PostgreSQL
// would cut the text at; half a character) is refused before the statement
// runs, on both engines alike; characters beyond the 16-bit range are whole
// characters, stored and read back as they are.
TEST_P(Parameters, TextsAreStoredWholeOrRefused)
{
    exec(QStringLiteral("CREATE TABLE txt (n integer, s varchar(5))"));
    Query insert(db.get());
    insert.setText(QStringLiteral("INSERT INTO txt (n, s) VALUES (:N, :S)"));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString text;
        bool stored;
    };
    int n = 0;
    for (const Case &c : {Case{QStringLiteral("abc") + QChar(0) + QStringLiteral("d"), false},
                          Case{QStringLiteral("abcd") + emoji.left(1), false}, Case{emoji.right(1), false},
                          Case{QStringLiteral("abcd") + emoji, true}, Case{emoji.repeated(5), true},
                          Case{QStringLiteral("a\tb\nc"), true}}) {
        insert.param(QStringLiteral("N")).setAsInteger(++n);
        insert.param(QStringLiteral("S")).setAsString(c.text);
        try {
            insert.execSql();
            EXPECT_TRUE(c.stored) << n;
        } catch (const DatabaseError &e) {
            EXPECT_FALSE(c.stored) << n << " " << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O texto informado contém um caractere que o banco de dados "
                                                              "não aceita")));
        }
        Query read(db.get());
        read.setText(QStringLiteral("SELECT s FROM txt WHERE n = :N"));
        read.param(QStringLiteral("N")).setAsInteger(n);
        read.open();
        EXPECT_EQ(read.rowCount(), c.stored ? 1 : 0) << n;
        if (c.stored)
            EXPECT_EQ(read.value(0, 0).toString(), c.text) << n;
    }
}

TEST_P(Parameters, UnknownAndUnboundNamesAreErrors)
{
    Query q(db.get());
    q.setText(QStringLiteral("SELECT :Bound AS A, :LEFT_OUT AS B"));
    try {
        q.param(QStringLiteral("NOPE"));
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter NOPE not found"));
    }
    q.param(QStringLiteral("BOUND")).setAsInteger(1);
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("LEFT_OUT"))) << e.what();
    }
    // A cleared parameter is untyped again.
    q.param(QStringLiteral("LEFT_OUT")).setAsInteger(2);
    q.param(QStringLiteral("BOUND")).clear();
    EXPECT_THROW(q.execSql(), DatabaseError);
}

TEST_P(Parameters, OneStatementPerQuery)
{
    Query q(db.get());
    for (const char *twoStatements : {"CREATE TABLE a (x integer); CREATE TABLE b (y integer)",
                                      "SELECT 1 AS A; this is no statement"}) {
        q.setText(QString::fromLatin1(twoStatements));
        EXPECT_THROW(q.execSql(), DatabaseError) << twoStatements;
    }
    q.setText(QStringLiteral("CREATE TABLE a (x integer); -- one statement and a comment"));
    q.execSql();
    q.setText(QStringLiteral("INSERT INTO a (x) VALUES (:X)"));
    q.param(QStringLiteral("X")).setAsInteger(5);
    EXPECT_EQ(q.execSql(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT x FROM a")).toLongLong(), 5);
}

// The writers' text: an empty one is stored as NULL (as the product's server
// did), a blank one as itself.
TEST_P(Parameters, TextOrNullStoresAnEmptyTextAsNull)
{
    exec(QStringLiteral("CREATE TABLE t (n integer, s varchar(10))"));
    const struct {
        QString text;
        const char *stored;
    } cases[] = {{QString(), "NULL"}, {QStringLiteral(""), "NULL"}, {QStringLiteral(" "), "[ ]"}, {QStringLiteral("x"), "[x]"}};
    Query q(db.get());
    q.setText(QStringLiteral("INSERT INTO t (n, s) VALUES (:N, :S)"));
    for (int i = 0; i < 4; ++i) {
        q.param(QStringLiteral("N")).setAsInteger(i);
        q.param(QStringLiteral("S")).setAsStringOrNull(cases[i].text);
        EXPECT_EQ(q.param(QStringLiteral("S")).type(), FieldType::String);
        q.execSql();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE('[' || s || ']', 'NULL') FROM t WHERE n = %1").arg(i)).toString(),
                  QLatin1String(cases[i].stored));
    }
}

QC_INSTANTIATE_ENGINES(Parameters);

} // namespace orbex::test
