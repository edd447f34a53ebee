// The scan of an SQL text for named parameters, and the text the engine gets.

#include "db/SqlText.h"

#include <gtest/gtest.h>

using orbex::db::parseSql;

namespace {

struct ScanCase {
    const char *sql;
    QStringList names;
    const char *engineText;   // with the SQLite spelling ?n
};

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.sql;
}

class SqlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SqlScan, FindsParametersAndTranslates)
{
    const ScanCase &c = GetParam();
    const auto parsed = parseSql(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.translate([](int n) { return "?" + std::to_string(n); }), std::string(c.engineText));
}

INSTANTIATE_TEST_SUITE_P(
    db, SqlScan,
    ::testing::Values(
        ScanCase{"SELECT * FROM T WHERE A = :A AND B = :Bee_2", {"A", "Bee_2"}, "SELECT * FROM T WHERE A = ?1 AND B = ?2"},
        // one name, any case, is one parameter
        ScanCase{"WHERE (:Data IS NULL OR D >= :DATA) AND :x = :data", {"Data", "x"},
                 "WHERE (?1 IS NULL OR D >= ?1) AND ?2 = ?1"},
        ScanCase{"VALUES (:1, :2, :1)", {"1", "2"}, "VALUES (?1, ?2, ?1)"},
        // a doubled colon is one literal colon; a tripled one is a colon and a parameter
        ScanCase{"SELECT '5'::::int, a::b, c:::d", {"d"}, "SELECT '5'::int, a:b, c:?1"},
        ScanCase{"SELECT 'a :b ''c'' :d' || \"x:y\" || :e", {"e"}, "SELECT 'a :b ''c'' :d' || \"x:y\" || ?1"},
        ScanCase{"SELECT 1 -- :a ::b\n, :c", {"c"}, "SELECT 1 -- :a ::b\n, ?1"},
        ScanCase{"SELECT 1 -- :a\r, :c", {"c"}, "SELECT 1 -- :a\r, ?1"},
        ScanCase{"SELECT 1 -- :a\r\n, :c", {"c"}, "SELECT 1 -- :a\r\n, ?1"},
        ScanCase{"/* :a ::b */ :c", {"c"}, "/* :a ::b */ ?1"},
        // a filter block that is off is a comment; one that is on is live SQL
        ScanCase{"WHERE 1=1 /*P_EMPRESA(R)  AND E = ::CODIGO_EMPRESA P_EMPRESA(R)*/ AND F = :F", {"F"},
                 "WHERE 1=1 /*P_EMPRESA(R)  AND E = ::CODIGO_EMPRESA P_EMPRESA(R)*/ AND F = ?1"},
        ScanCase{"WHERE 1=1 /*P_EMPRESA(I)*/  AND E = :CODIGO_EMPRESA /*P_EMPRESA(F)*/", {"CODIGO_EMPRESA"},
                 "WHERE 1=1 /*P_EMPRESA(I)*/  AND E = ?1 /*P_EMPRESA(F)*/"},
        ScanCase{"AS $$ x := :a; $$ || $f$ :b $f$ || :c", {"c"}, "AS $$ x := :a; $$ || $f$ :b $f$ || ?1"},
        // a colon not followed by a name, and an unterminated literal, stay as they are
        ScanCase{"x := 1 : ", {}, "x := 1 : "},
        ScanCase{"SELECT ':a", {}, "SELECT ':a"}),
    [](const ::testing::TestParamInfo<ScanCase> &info) { return "text" + std::to_string(info.index); });

} // namespace
