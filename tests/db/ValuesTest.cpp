// Binding typed values and reading them back; field types from the engine or
// from the declared field list; typed parameters that keep indexes in use.

#include "DbFixture.h"

#include <functional>

using orbex::db::FieldType;
using orbex::db::Param;
using orbex::db::Query;

namespace orbex::test {

namespace {

// One portable table: the column types the database side uses.
const QString valuesTable = QStringLiteral(
    "CREATE TABLE v (code numeric(18,0), qty numeric(18,6), name varchar(100), moment timestamp(0))");

// One round trip: bind writes a value into column, and the same column must read back as expected,
// in type as well as in value.
struct ValueCase {
    const char *label;
    const char *column;
    std::function<void(Param &)> bind;
    QVariant expected;                       // null QVariant: SQL NULL
    FieldType declared = FieldType::Unknown; // read through a declared field
};

// A leap day with a time down to the second. It has no milliseconds because the moment column,
// timestamp(0), keeps none.
const QDateTime leapMoment(QDate(2024, 2, 29), QTime(13, 45, 59));

const std::vector<ValueCase> &valueCases()
{
    // The large integer lies beyond 2^53 and is odd, so a detour through double would change it. A
    // null QString must be stored as an empty string, not as SQL NULL; setNull is the way to NULL.
    // The same date bound twice reads as midnight of that day, or as a plain QDate where the field
    // is declared so.
    static const std::vector<ValueCase> cases = {
        {"int", "code", [](Param &p) { p.setAsInteger(42); }, QVariant::fromValue(qint64(42))},
        {"int_negative", "code", [](Param &p) { p.setAsInteger(-7); }, QVariant::fromValue(qint64(-7))},
        {"int_beyond_double", "code", [](Param &p) { p.setAsInteger(900719925474099317LL); },
         QVariant::fromValue(qint64(900719925474099317LL))},
        {"int_null", "code", [](Param &p) { p.setNull(FieldType::Integer); }, QVariant()},
        {"float", "qty", [](Param &p) { p.setAsFloat(2.5); }, QVariant::fromValue(2.5)},
        {"float_tenth", "qty", [](Param &p) { p.setAsFloat(0.1); }, QVariant::fromValue(0.1)},
        {"float_six_places", "qty", [](Param &p) { p.setAsFloat(-1234.567891); }, QVariant::fromValue(-1234.567891)},
        {"float_whole", "qty", [](Param &p) { p.setAsFloat(3.0); }, QVariant::fromValue(3.0)},
        {"float_null", "qty", [](Param &p) { p.setNull(FieldType::Float); }, QVariant()},
        {"string", "name", [](Param &p) { p.setAsString(QStringLiteral("Ação O'Brien \"x\" :y")); },
         QVariant::fromValue(QStringLiteral("Ação O'Brien \"x\" :y"))},
        {"string_empty", "name", [](Param &p) { p.setAsString(QString()); }, QVariant::fromValue(QString(""))},
        {"string_null", "name", [](Param &p) { p.setNull(FieldType::String); }, QVariant()},
        {"datetime", "moment", [](Param &p) { p.setAsDateTime(leapMoment); }, QVariant::fromValue(leapMoment)},
        {"datetime_null", "moment", [](Param &p) { p.setNull(FieldType::DateTime); }, QVariant()},
        {"date_as_midnight", "moment", [](Param &p) { p.setAsDate(QDate(2023, 12, 31)); },
         QVariant::fromValue(QDateTime(QDate(2023, 12, 31), QTime(0, 0)))},
        {"date_declared", "moment", [](Param &p) { p.setAsDate(QDate(2023, 12, 31)); },
         QVariant::fromValue(QDate(2023, 12, 31)), FieldType::Date},
        {"date_null_declared", "moment", [](Param &p) { p.setNull(FieldType::Date); }, QVariant(), FieldType::Date},
    };
    return cases;
}

} // namespace

// Adds nothing to DbFixture; it gives the tests below a suite of their own, which the macro at the
// end instantiates for the engines.
class Values : public DbFixture {};

TEST_P(Values, BindAndReadBack)
{
    exec(valuesTable);
    // Both queries live through all the cases, so this also covers changing a query's text and
    // binding a different type to the same parameter name.
    Query insert(db.get());
    Query select(db.get());
    for (const ValueCase &c : valueCases()) {
        SCOPED_TRACE(c.label);
        // The table is emptied for each case, so the insert must report one row and the select
        // must find exactly that one.
        exec(QStringLiteral("DELETE FROM v"));
        // A column name can't be an SQL parameter, so it is put into the text; the value itself
        // goes through the parameter V.
        insert.setText(QStringLiteral("INSERT INTO v (%1) VALUES (:V)").arg(QLatin1String(c.column)));
        c.bind(insert.param(QStringLiteral("V")));
        EXPECT_EQ(insert.execSql(), 1);

        // From the second case on, the select is still open from the previous one and is closed
        // before its text changes. In the first case this closes a query that was never opened.
        select.close();
        select.setText(QStringLiteral("SELECT %1 AS X FROM v").arg(QLatin1String(c.column)));
        // Declared after the text is set and before opening. Most cases pass Unknown, and their
        // expected types are then the engine's own.
        select.declareField(QStringLiteral("X"), c.declared);
        select.open();
        // Stops the test here if the row is missing, since the reads below need row 0.
        ASSERT_EQ(select.rowCount(), 1);
        const QVariant got = select.value(0, 0);
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            EXPECT_TRUE(select.isNull(0, 0));
            // A NULL reads as 0.0 through asFloat, so only isNull tells it from a stored zero.
            EXPECT_EQ(select.asFloat(0, 0), 0.0);
        } else {
            // The type is compared separately because QVariant's equality converts between numeric
            // types: an integer 42 equals a double 42.0.
            EXPECT_EQ(got.typeId(), c.expected.typeId()) << got.typeName();
            EXPECT_EQ(got, c.expected) << got.toString().toStdString();
            // Dates read as numbers without a QDateTime: the same number as the value's, bit for bit.
            if (got.typeId() == QMetaType::QDate) {
                EXPECT_EQ(select.asFloat(0, 0), db::dateNumber(got.toDate()));
            } else if (got.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(select.asFloat(0, 0), db::dateNumber(got.toDateTime()));
            }
        }
    }
}

// Typed nulls let the server compare a parameter with NULL (an untyped one
// leaves PostgreSQL without a type for "$1 IS NULL").
TEST_P(Values, TypedNullsInOptionalConditions)
{
    exec(valuesTable);
    exec(QStringLiteral("INSERT INTO v VALUES (1, 1.5, 'a', '2024-01-10 08:00:00'), (2, 2.5, 'b', '2024-01-20 08:00:00')"));
    Query q(db.get());
    q.setText(QStringLiteral("SELECT COUNT(*) AS N FROM v WHERE (:C IS NULL OR code = :C) AND (:Q IS NULL OR qty > :Q)"
                             " AND (:D IS NULL OR moment >= :D)"));
    // A step sets only the parameters it names and counts on the values the earlier steps left in
    // the others.
    struct Filter {
        std::function<void(Query &)> bind;
        qint64 count;
    };
    // The order matters because the bindings accumulate in one query. The first step nulls all
    // three, so both rows count. The second sets C to 2 and leaves one row. The third nulls C
    // again and asks for qty above 2.0, which only 2.5 meets. The fourth trades that for moments
    // from 15 January, and the last moves the date to the 21st, past both rows.
    const std::vector<Filter> filters = {
        {[](Query &q) {
             q.param(QStringLiteral("C")).setNull(FieldType::Integer);
             q.param(QStringLiteral("Q")).setNull(FieldType::Float);
             q.param(QStringLiteral("D")).setNull(FieldType::Date);
         },
         2},
        {[](Query &q) { q.param(QStringLiteral("C")).setAsInteger(2); }, 1},
        {[](Query &q) {
             q.param(QStringLiteral("C")).setNull(FieldType::Integer);
             q.param(QStringLiteral("Q")).setAsFloat(2.0);
         },
         1},
        {[](Query &q) {
             q.param(QStringLiteral("Q")).setNull(FieldType::Float);
             q.param(QStringLiteral("D")).setAsDateTime(QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
         },
         1},
        {[](Query &q) { q.param(QStringLiteral("D")).setAsDate(QDate(2024, 1, 21)); }, 0},
    };
    for (size_t i = 0; i < filters.size(); ++i) {
        SCOPED_TRACE(i);
        q.close();
        filters[i].bind(q);
        q.open();
        EXPECT_EQ(q.value(0, 0).toLongLong(), filters[i].count);
    }
}

TEST_P(Values, FieldTypesFromTheEngine)
{
    exec(valuesTable);
    exec(QStringLiteral("INSERT INTO v VALUES (1, 1.5, 'a', '2024-01-10 08:00:00')"));
    Query q(db.get());
    // The first four are table columns with a declared type. The other four are expressions, for
    // which SQLite has no declared type to report.
    q.setText(QStringLiteral("SELECT code, qty, name, moment, COUNT(*) OVER () AS n, 'x' AS lit, 0 AS SELECIONADO,"
                             " 1.25 * 2 AS product FROM v"));
    q.open();
    // Names are given in upper case while the SQL mostly has them in lower case, so the lookup
    // must ignore case.
    const std::vector<std::pair<const char *, FieldType>> expected = {
        {"CODE", FieldType::Integer},  {"QTY", FieldType::Float},       {"NAME", FieldType::String},
        {"MOMENT", FieldType::DateTime}, {"N", FieldType::Integer},     {"LIT", FieldType::String},
        {"SELECIONADO", FieldType::Integer}, {"PRODUCT", FieldType::Float}};
    for (const auto &[name, type] : expected)
        EXPECT_EQ(q.fieldByName(QLatin1String(name)).type, type) << name;
    EXPECT_EQ(q.value(QStringLiteral("moment")).toDateTime(), QDateTime(QDate(2024, 1, 10), QTime(8, 0)));
}

// SQLite types an expression by its values: a whole first value must not
// make the fractions after it whole.
TEST_P(Values, ExpressionOfWholeAndFractionalValuesReadsAsFloat)
{
    exec(valuesTable);
    exec(QStringLiteral("INSERT INTO v (code, qty) VALUES (1, NULL), (2, NULL), (3, 2.5), (4, -0.125)"));
    Query q(db.get());
    // Code 1 meets no WHEN and gives NULL, code 2 gives the whole number 0 from COALESCE, and only
    // the third and fourth rows have fractions. A type taken from the first value that isn't NULL
    // would be Integer and lose them.
    q.setText(QStringLiteral("SELECT CASE WHEN code > 1 THEN COALESCE(qty, 0) END AS W FROM v ORDER BY code"));
    q.open();
    EXPECT_EQ(q.field(0).type, FieldType::Float);
    EXPECT_TRUE(q.isNull(0, 0));
    // The whole 0 must come out as a floating zero, in line with the rest of its column.
    EXPECT_EQ(q.value(1, 0), QVariant::fromValue(0.0));
    EXPECT_EQ(q.value(2, 0), QVariant::fromValue(2.5));
    EXPECT_EQ(q.value(3, 0), QVariant::fromValue(-0.125));
}

TEST_P(Values, DeclaredFieldsOverrideTheEngine)
{
    exec(valuesTable);
    exec(QStringLiteral("INSERT INTO v VALUES (42, 1.5, '17', '2024-01-10 08:00:00')"));
    Query q(db.get());
    q.setText(QStringLiteral("SELECT code, qty, name, moment FROM v"));
    // Each declaration asks for another type than the column's own, and they are matched to the
    // columns in any case. The text '17' must become the integer 17, and the moment loses its
    // 08:00.
    q.declareField(QStringLiteral("CODE"), FieldType::Float, QStringLiteral(",0.000"));
    q.declareField(QStringLiteral("qty"), FieldType::String);
    q.declareField(QStringLiteral("NAME"), FieldType::Integer);
    q.declareField(QStringLiteral("MOMENT"), FieldType::Date, QStringLiteral("dd/mm/yyyy"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("CODE")), QVariant::fromValue(42.0));
    // The display format is only carried along with the field; the value above stays the plain
    // number 42.0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("code")).displayFormat, QStringLiteral(",0.000"));
    EXPECT_EQ(q.value(QStringLiteral("QTY")).typeId(), QMetaType::QString);
    // Compared as a number because the engines write it differently: PostgreSQL pads numeric(18,6)
    // to 1.500000, SQLite does not.
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("QTY")).toString().toDouble(), 1.5);
    EXPECT_EQ(q.value(QStringLiteral("NAME")), QVariant::fromValue(qint64(17)));
    EXPECT_EQ(q.value(QStringLiteral("MOMENT")), QVariant::fromValue(QDate(2024, 1, 10)));
}

// A number compared with an indexed numeric(18,0) column must not make the
// server convert the column (which would scan every row).
TEST_P(Values, NumberParametersKeepTheIndexInUse)
{
    exec(QStringLiteral("CREATE TABLE big (code numeric(18,0), pad varchar(20))"));
    // Enough rows that reading the whole table costs clearly more than an index lookup; on a tiny
    // table PostgreSQL may scan even when the index is usable.
    fillNumbers(QStringLiteral("big"), 20000);
    exec(QStringLiteral("CREATE INDEX big_code ON big (code)"));
    // Gives the planner statistics on the new rows, so its choice rests on the real size of the
    // table.
    exec(QStringLiteral("ANALYZE big"));
    Query explain(db.get());
    explain.setText((isPostgres() ? QStringLiteral("EXPLAIN") : QStringLiteral("EXPLAIN QUERY PLAN"))
                    + QStringLiteral(" SELECT pad FROM big WHERE code = :X"));
    // The float is the harder case: PostgreSQL compares numeric with double precision by
    // converting the numeric side, and an index on code can't serve that.
    const std::vector<std::function<void(Param &)>> binds = {[](Param &p) { p.setAsFloat(1234); },
                                                               [](Param &p) { p.setAsInteger(1234); }};
    for (const auto &bind : binds) {
        explain.close();
        bind(explain.param(QStringLiteral("X")));
        explain.open();
        QString plan;
        // The engines name the column with the plan text differently. A missing one gives a
        // negative index, which must not reach value below.
        const int column = explain.fieldIndex(isPostgres() ? QStringLiteral("QUERY PLAN") : QStringLiteral("detail"));
        ASSERT_GE(column, 0);
        for (int r = 0; r < explain.rowCount(); ++r)
            plan += explain.value(r, column).toString() + QLatin1Char('\n');
        // On PostgreSQL the short word matches plain, index-only and bitmap index scans alike.
        EXPECT_TRUE(plan.contains(isPostgres() ? QStringLiteral("Index") : QStringLiteral("USING INDEX")))
            << plan.toStdString();
        // "Seq Scan" is PostgreSQL's wording, so on SQLite the check above carries the test.
        EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan"))) << plan.toStdString();
    }
}

// A kept statement runs on the server's generic plan from its sixth run on;
// a list planned for each run's values never does.
TEST_P(Values, AStatementPlannedForEachRunNeverTakesTheGenericPlan)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite plans with the values bound at every run";
    exec(QStringLiteral("CREATE TABLE big (code numeric(18,0), pad varchar(20))"));
    fillNumbers(QStringLiteral("big"), 2000);
    exec(QStringLiteral("CREATE INDEX big_code ON big (code)"));
    exec(QStringLiteral("ANALYZE big"));
    // Sums how often the server ran statements carrying the marker on a generic plan.
    // pg_prepared_statements lists only the current session's statements, so this must use the
    // same connection as the list. The second LIKE keeps this query out of its own count. With no
    // matching statement the sum is NULL, which reads as 0.
    const auto genericPlans = [&](const QString &marker) {
        Query plans(db.get());
        plans.setText(QStringLiteral("SELECT SUM(generic_plans) AS G FROM pg_prepared_statements "
                                     "WHERE statement LIKE '%' || :M || '%' AND statement NOT LIKE '%pg_prepared%'"));
        plans.param(QStringLiteral("M")).setAsString(marker);
        plans.open();
        return plans.value(0, 0).toLongLong();
    };
    for (const bool eachRun : {false, true}) {
        SCOPED_TRACE(eachRun ? "planned for each run" : "kept plan");
        // Both statements belong to one session, so each needs its own marker or the counts would
        // mix.
        const QString marker = eachRun ? QStringLiteral("each_run") : QStringLiteral("kept");
        Query list(db.get());
        // The marker sits in a trailing SQL comment: the server keeps it in the statement's text,
        // but it changes nothing in the query.
        list.setText(QStringLiteral("SELECT pad FROM big WHERE code = :X -- ") + marker);
        list.setPlanForEachRun(eachRun);
        // PostgreSQL plans the first five runs for their values and only then considers a generic
        // plan, so eight runs pass that point; five or fewer would prove nothing.
        for (int run = 0; run < 8; ++run) {
            list.close();
            list.param(QStringLiteral("X")).setAsInteger(run);
            list.open();
        }
        if (eachRun)
            EXPECT_EQ(genericPlans(marker), 0);
        else
            EXPECT_GT(genericPlans(marker), 0);   // what planning for each run prevents
    }
}

// Without this the TEST_P bodies above would have no engine to run on.
QC_INSTANTIATE_ENGINES(Values);

} // namespace orbex::test
