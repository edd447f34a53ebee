/*
 * Checks the pure text functions that build search SQL, with no database or window. One group
 * wraps a caller's statement as a derived table and swaps the lines after two marker comments, so
 * that a filter and a sort can be replaced independently. Another turns an operator, a column type
 * and a case choice into a WHERE line whose value is kept apart for binding. The last splits a
 * statement at WHERE and ORDER BY to add a title-click sort, and reads the previous direction back
 * from the text itself.
 */
#include "lookup/dialogs/SearchSql.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand where
// QString does. The macros open that namespace when Qt was built with one and do nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace orbex::lookup;
using orbex::db::FieldType;

namespace {

const QString Statement = QStringLiteral("SELECT ID AS \"Código\", NOME AS \"Descrição\" FROM T");

} // namespace

// Doubling keeps a quote inside the name: in the last case everything after the x, even the
// comment dashes, is still part of one identifier.
TEST(SearchSql, IdentifiersAreQuotedWithInnerQuotesDoubled)
{
    EXPECT_EQ(quoteIdentifier(QStringLiteral("Código")), QStringLiteral("\"Código\""));
    EXPECT_EQ(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(quoteIdentifier(QStringLiteral("x\" OR 1=1 --")), QStringLiteral("\"x\"\" OR 1=1 --\""));
}

TEST(SearchSql, RowIdIsRecognisedInAnyCase)
{
    for (const char *name : {"ROWID", "rowid", "RowId"})
        EXPECT_TRUE(isRowId(QLatin1String(name))) << name;
    for (const char *name : {"ROWID2", "ID", ""})
        EXPECT_FALSE(isRowId(QLatin1String(name))) << name;
}

// In "ação" only the a and the o change, giving "AçãO"; accented letters pass through untouched in
// either direction.
TEST(SearchSql, CaseChoicesChangeOnlyTheAsciiLetters)
{
    EXPECT_EQ(caseValue(QStringLiteral("ação Ç"), LetterCase::Upper), QStringLiteral("AçãO Ç"));
    EXPECT_EQ(caseValue(QStringLiteral("AÇÃO é"), LetterCase::Lower), QStringLiteral("aÇÃo é"));
    EXPECT_EQ(caseValue(QStringLiteral("Ação"), LetterCase::AsTyped), QStringLiteral("Ação"));
}

// Names are compared without regard to case, and the numbering starts at 2. With PESQUISA and
// Pesquisa_2 both taken, the first free one is PESQUISA_3.
TEST(SearchSql, TheSearchParameterAvoidsTheCallersNames)
{
    EXPECT_EQ(freeParamName(Statement), QStringLiteral("PESQUISA"));
    EXPECT_EQ(freeParamName(Statement + QStringLiteral(" WHERE ID = :pesquisa")), QStringLiteral("PESQUISA_2"));
    EXPECT_EQ(freeParamName(Statement + QStringLiteral(" WHERE ID IN (:PESQUISA, :Pesquisa_2)")),
              QStringLiteral("PESQUISA_3"));
    // Text inside quotes carries no parameter.
    EXPECT_EQ(freeParamName(Statement + QStringLiteral(" WHERE NOME <> ':PESQUISA'")), QStringLiteral("PESQUISA"));
}

// Each marker has its own line, and the lines after it form its section, empty at first. The
// caller's text is split at its line breaks and the closing parenthesis gets a separate line, so a
// trailing "--" comment cannot swallow it. An order field is trimmed, quoted and put after the
// second marker.
TEST(SearchSql, TheLayoutWrapsTheStatementAsADerivedTableWithTwoSections)
{
    EXPECT_EQ(searchLayout(Statement),
              (QStringList{"SELECT * FROM (", Statement, ") PESQUISA", WhereMarker, OrderByMarker}));
    EXPECT_EQ(searchLayout(QStringLiteral("SELECT 1\nFROM T"), QStringLiteral("  Descrição ")),
              (QStringList{"SELECT * FROM (", "SELECT 1", "FROM T", ") PESQUISA", WhereMarker, OrderByMarker,
                           "ORDER BY \"Descrição\""}));
    EXPECT_EQ(searchLayout(Statement, QStringLiteral("a\"b")).last(), QStringLiteral("ORDER BY \"a\"\"b\""));
}

// Only a semicolon that is real SQL is removed, not one in a string or comment. In the second case
// the first goes, leaving two spaces, while the one after "fim" stays. Each statement is a single
// line, so it is found at index 1 of the layout.
TEST(SearchSql, TheCallersFinalSemicolonIsLeftOff)
{
    const std::pair<const char *, const char *> cases[]{
        {"SELECT 1 FROM T;", "SELECT 1 FROM T"},
        {"SELECT 1 FROM T ; -- fim;", "SELECT 1 FROM T  -- fim;"},
        {"SELECT ';' FROM T /* ; */", "SELECT ';' FROM T /* ; */"}};
    for (const auto &[statement, inside] : cases)
        EXPECT_EQ(searchLayout(QLatin1String(statement)).at(1), QLatin1String(inside)) << statement;
}

TEST(SearchSql, ASearchReplacesTheFilterAndKeepsTheSort)
{
    QStringList lines = searchLayout(Statement, QStringLiteral("Código"));
    lines = replaceWhere(lines, QStringLiteral("WHERE A"));
    lines = replaceWhere(lines, QStringLiteral("WHERE B"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", Statement, ") PESQUISA", WhereMarker, "WHERE B", OrderByMarker,
                                  "ORDER BY \"Código\""}));
    // An empty line clears the filter section, which gives back the layout exactly as it was
    // before any search.
    EXPECT_EQ(replaceWhere(lines, {}), searchLayout(Statement, QStringLiteral("Código")));
}

// The sort section runs from its marker to the end of the list, and replacing it must not reach
// back into the filter.
TEST(SearchSql, ASortReplacesTheSortAndKeepsTheFilter)
{
    QStringList lines = replaceWhere(searchLayout(Statement), QStringLiteral("WHERE A"));
    lines = replaceOrderBy(lines, QStringLiteral("Código"));
    lines = replaceOrderBy(lines, QStringLiteral("Descrição"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", Statement, ") PESQUISA", WhereMarker, "WHERE A", OrderByMarker,
                                  "ORDER BY \"Descrição\""}));
}

// The caller's line holds comments worded like the markers. Searching from the start would cut
// inside the caller's own SQL; the last occurrences are the ones the layout added.
TEST(SearchSql, TheLastMarkersCountWhenTheCallerUsesTheSameComments)
{
    const QString caller = QStringLiteral("SELECT 1 AS X /* Clausula WHERE */ /* Clausula ORDER BY */");
    QStringList lines = replaceWhere(searchLayout(caller), QStringLiteral("WHERE A"));
    lines = replaceOrderBy(lines, QStringLiteral("X"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", caller, ") PESQUISA", WhereMarker, "WHERE A", OrderByMarker,
                                  "ORDER BY \"X\""}));
}

// An operator and a typed text, followed by the SQL expected for the statement and the value
// expected for binding.
struct PredicateCase {
    const char *operador;
    const char *valor;
    const char *text;
    const char *value;
};

class PredicateTable : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(PredicateTable, BindsTheTrimmedValueAndNeverPastesIt)
{
    const PredicateCase c = GetParam();
    const Predicate p = predicate(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor), QStringLiteral("P"));
    EXPECT_EQ(p.text, QString::fromUtf8(c.text));
    EXPECT_EQ(p.value, QString::fromUtf8(c.value));
}

// For the three LIKE operators the value gets its wildcards and each backslash is doubled, so
// "C:\" becomes "C:\\%". Percent sign and underscore are left alone and act as wildcards: "a_b%"
// with "Finalizado" only gains a sign in front. Comparison operators take the trimmed text as it
// is, with the backslash single.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicateTable,
    ::testing::Values(PredicateCase{"Contendo", " o'k ", "LIKE :P ESCAPE '\\'", "%o'k%"},
                      PredicateCase{"Iniciado", "C:\\", "LIKE :P ESCAPE '\\'", "C:\\\\%"},
                      PredicateCase{"Finalizado", "a_b%", "LIKE :P ESCAPE '\\'", "%a_b%"},
                      PredicateCase{"Contendo", "", "LIKE :P ESCAPE '\\'", "%%"},
                      PredicateCase{"=", "C:\\", "= :P", "C:\\"},
                      PredicateCase{"=", " 12 ", "= :P", "12"}, PredicateCase{"<", "1", "< :P", "1"},
                      PredicateCase{"<=", "1", "<= :P", "1"}, PredicateCase{">", "1", "> :P", "1"},
                      PredicateCase{">=", "1", ">= :P", "1"},
                      PredicateCase{"<>", "x' OR '1'='1", "<> :P", "x' OR '1'='1"}));

// The operator goes into the statement as text and cannot be bound, so only the exact list entries
// are accepted; even a different capital is refused.
TEST(SearchSql, AnUnknownOperatorIsRefused)
{
    for (const char *name : {"contendo", "LIKE", "", "= 1 OR 1=1 --"})
        EXPECT_THROW(predicate(QLatin1String(name), QStringLiteral("a"), QStringLiteral("P")), std::invalid_argument)
            << name;
}

// The like flag tells a text search from a comparison, which decides whether a column that is not
// text needs a cast.
struct ExpressionCase {
    FieldType type;
    LetterCase letterCase;
    bool like;
    const char *expression;
};

class ExpressionTable : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTable, TextTakesTheCaseChoiceNumbersAndDatesDoNot)
{
    const ExpressionCase c = GetParam();
    EXPECT_EQ(columnExpression(QStringLiteral("Có\"d"), c.type, c.letterCase, c.like),
              QString::fromUtf8(c.expression));
}

// Strings, and columns of unknown type, follow the case choice. Under LIKE, other types are cast
// to VARCHAR so that a pattern can be applied. In a comparison numbers are cast to NUMERIC, so 12
// is not below 3 as its text would be, and dates stay bare.
INSTANTIATE_TEST_SUITE_P(
    Columns, ExpressionTable,
    ::testing::Values(ExpressionCase{FieldType::String, LetterCase::Upper, true, "Upper(\"Có\"\"d\")"},
                      ExpressionCase{FieldType::String, LetterCase::Lower, false, "Lower(\"Có\"\"d\")"},
                      ExpressionCase{FieldType::String, LetterCase::AsTyped, true, "\"Có\"\"d\""},
                      ExpressionCase{FieldType::Unknown, LetterCase::Upper, false, "Upper(\"Có\"\"d\")"},
                      ExpressionCase{FieldType::Integer, LetterCase::Upper, false, "CAST(\"Có\"\"d\" AS NUMERIC)"},
                      ExpressionCase{FieldType::Float, LetterCase::AsTyped, false, "CAST(\"Có\"\"d\" AS NUMERIC)"},
                      ExpressionCase{FieldType::Date, LetterCase::Upper, false, "\"Có\"\"d\""},
                      ExpressionCase{FieldType::Integer, LetterCase::Lower, true, "CAST(\"Có\"\"d\" AS VARCHAR)"},
                      ExpressionCase{FieldType::DateTime, LetterCase::AsTyped, true,
                                     "CAST(\"Có\"\"d\" AS VARCHAR)"}));

// Only the predicate's text enters the line; its value "%a%" must be bound to the parameter
// separately.
TEST(SearchSql, TheWhereLineJoinsColumnAndPredicate)
{
    EXPECT_EQ(whereLine(QStringLiteral("Upper(\"X\")"), {QStringLiteral("LIKE :P"), QStringLiteral("%a%")}),
              QStringLiteral("WHERE Upper(\"X\") LIKE :P"));
}

// A null filter or order means that the clause is absent from the text.
struct SplitCase {
    const char *text;
    const char *head;
    const char *filter;
    const char *order;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, CutsAtTheFirstWhereAndTheFirstOrderBy)
{
    const SplitCase c = GetParam();
    const SqlParts parts = splitWhereOrder(QString::fromUtf8(c.text));
    EXPECT_EQ(parts.head, QString::fromUtf8(c.head));
    // The flag is needed because QString compares a null string equal to an empty one, so the text
    // alone could not tell a missing clause from an empty one.
    EXPECT_EQ(parts.hasFilter, c.filter != nullptr);
    EXPECT_EQ(parts.filter, QString::fromUtf8(c.filter));
    EXPECT_EQ(parts.hasOrder, c.order != nullptr);
    EXPECT_EQ(parts.order, QString::fromUtf8(c.order));
}

// Keywords are found in any case and dropped, while the head keeps its line break. The last
// section loses the final one, but a filter followed by an ORDER BY keeps its own: "A = 1\n" in
// the last case.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTable,
    ::testing::Values(SplitCase{"SELECT * FROM T\n", "SELECT * FROM T\n", nullptr, nullptr},
                      SplitCase{"SELECT * FROM T\nWHERE A = :WordSearch\n", "SELECT * FROM T\n",
                                "A = :WordSearch", nullptr},
                      SplitCase{"SELECT * FROM T\nOrder By \"N\"\n", "SELECT * FROM T\n", nullptr, "\"N\""},
                      SplitCase{"SELECT * FROM T\nWhere A = 1\nORDER BY N\n", "SELECT * FROM T\n", "A = 1\n",
                                "N"}));

TEST(SearchSql, ClickingATitleAlternatesAscendingAndDescending)
{
    const QString base = QStringLiteral("SELECT * FROM T\nWHERE NOME LIKE :WordSearch\n");
    const QString asc = sortedByColumn(base, QStringLiteral("Nome"));
    EXPECT_EQ(asc,
              QStringLiteral("SELECT * FROM T\n where NOME LIKE :WordSearch order by \"Nome\" ASC /* ORDER ASC */"));
    // The comment at the end records the direction, so no state is held outside the statement: ASC
    // for this column turns into DESC, and DESC back into ASC. The line break is added because the
    // split expects to drop a final one.
    const QString desc = sortedByColumn(asc + QLatin1Char('\n'), QStringLiteral("Nome"));
    EXPECT_EQ(desc,
              QStringLiteral("SELECT * FROM T\n where NOME LIKE :WordSearch order by \"Nome\" DESC /* ORDER DESC */"));
    EXPECT_EQ(sortedByColumn(desc + QLatin1Char('\n'), QStringLiteral("Nome")), asc);
    // Another column starts ascending.
    EXPECT_EQ(sortedByColumn(asc + QLatin1Char('\n'), QStringLiteral("Id")),
              QStringLiteral("SELECT * FROM T\n where NOME LIKE :WordSearch order by \"Id\" ASC /* ORDER ASC */"));
}

// Appended to the same line, the ORDER BY would become part of the "--" comment and the sort would
// silently vanish, so a line break goes in between. Dashes inside a string or a closed block
// comment need none.
TEST(SearchSql, AFilterEndingInACommentDoesNotHideTheSort)
{
    EXPECT_EQ(sortedByColumn(QStringLiteral("SELECT * FROM T\nWHERE A = 1 -- ativos\n"), QStringLiteral("N")),
              QStringLiteral("SELECT * FROM T\n where A = 1 -- ativos\n order by \"N\" ASC /* ORDER ASC */"));
    EXPECT_EQ(sortedByColumn(QStringLiteral("SELECT * FROM T\nWHERE A = '--' /* x */\n"), QStringLiteral("N")),
              QStringLiteral("SELECT * FROM T\n where A = '--' /* x */ order by \"N\" ASC /* ORDER ASC */"));
}

// Without a direction comment, an order by the clicked column counts as ascending already, so the
// click turns it to descending.
TEST(SearchSql, AStatementSortedByTheBareColumnTurnsDescendingInsteadOfLosingItsSort)
{
    EXPECT_EQ(sortedByColumn(QStringLiteral("SELECT * FROM T ORDER BY \"N\"\n"), QStringLiteral("N")),
              QStringLiteral("SELECT * FROM T order by \"N\" DESC /* ORDER DESC */"));
}

// The field arrives as the plain name a"b, so its quote has to be doubled again to match the alias
// in the statement.
TEST(SearchSql, TheSortedFieldIsQuoted)
{
    EXPECT_EQ(sortedByColumn(QStringLiteral("SELECT 1 AS \"a\"\"b\"\n"), QStringLiteral("a\"b")),
              QStringLiteral("SELECT 1 AS \"a\"\"b\"\n order by \"a\"\"b\" ASC /* ORDER ASC */"));
}
