// Filter blocks and the text routine under them.
#include "data/U_ORBEX.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using orbex::AtivaFiltros;
using orbex::SubstituiTexto;

namespace {

// The literals are UTF-8, decoded with QString::fromUtf8. Rows are filled by position, so the
// field order must match the Values list below.
struct Replacement {
    const char *text, *search, *replacement, *expected;
};

class SubstituiTextoTest : public ::testing::TestWithParam<Replacement> {};

TEST_P(SubstituiTextoTest, ReplacesLeftToRightWithoutRescanning)
{
    const Replacement &c = GetParam();
    EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.search), QString::fromUtf8(c.replacement)),
              QString::fromUtf8(c.expected));
}

// In "a::::b" each of the two pairs becomes one colon, and the "::" this leaves is output, not
// searched again. "a:::b" matches the leftmost pair and keeps the odd colon. "aaa" would grow
// without end if inserted text were searched. Matching heeds case, and an empty search returns the
// text unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, SubstituiTextoTest,
                         ::testing::Values(Replacement{"a:b", ":", "::", "a::b"},
                                           Replacement{"a::::b", "::", ":", "a::b"},
                                           Replacement{"a:::b", "::", ":", "a::b"},
                                           Replacement{"aaa", "a", "aa", "aaaaaa"},
                                           Replacement{"Abc abc", "abc", "x", "Abc x"},
                                           Replacement{"abc", "", "x", "abc"}));

// Two blocks share the name P_EMPRESA and one parameter, so a switch has to reach both. The
// '%12::00%' in P_HORA holds a doubled colon, which must not be taken for a parameter.
const QString kLabelQuery = QStringLiteral(
    "SELECT * FROM LOTE_ENTRADA LE\n"
    "WHERE LE.ID_LOTE_ENTRADA > :MINIMO\n"
    "/*P_EMPRESA(I)*/  AND AL.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/\n"
    "/*P_HORA(I)*/  AND fmt_datetime(LE.DATA) LIKE '%12::00%' AND LE.DATA >= :DATA /*P_HORA(F)*/\n"
    "/*P_EMPRESA(I)*/  AND LE.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/");

// Upper case and sorted, so the comparisons depend neither on letter case nor on the order of the
// parameters.
QStringList paramNames(const orbex::db::Query &query)
{
    QStringList names;
    for (const auto &param : query.params())
        names.append(param.name().toUpper());
    names.sort();
    return names;
}

TEST(AtivaFiltros, SwitchingOffAndOnRestoresTextAndParameters)
{
    orbex::db::Query query;
    query.setText(kLabelQuery);
    query.param(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(3);

    AtivaFiltros(query, {QStringLiteral("P_EMPRESA")}, false);
    // Switching off joins markers and condition into one SQL comment and doubles the colons
    // inside, so :CODIGO_EMPRESA becomes ::CODIGO_EMPRESA and leaves the parameter list.
    EXPECT_EQ(query.text(),
              QStringLiteral("SELECT * FROM LOTE_ENTRADA LE\n"
                             "WHERE LE.ID_LOTE_ENTRADA > :MINIMO\n"
                             "/*P_EMPRESA(R)  AND AL.CODIGO_EMPRESA = ::CODIGO_EMPRESA P_EMPRESA(R)*/\n"
                             "/*P_HORA(I)*/  AND fmt_datetime(LE.DATA) LIKE '%12::00%' AND LE.DATA >= :DATA /*P_HORA(F)*/\n"
                             "/*P_EMPRESA(R)  AND LE.CODIGO_EMPRESA = ::CODIGO_EMPRESA P_EMPRESA(R)*/"));
    EXPECT_EQ(paramNames(query), (QStringList{"DATA", "MINIMO"}));

    AtivaFiltros(query, {QStringLiteral("P_EMPRESA")}, true);
    EXPECT_EQ(query.text(), kLabelQuery);
    EXPECT_EQ(paramNames(query), (QStringList{"CODIGO_EMPRESA", "DATA", "MINIMO"}));
}

TEST(AtivaFiltros, DoubledColonsSurviveARoundTrip)
{
    orbex::db::Query query;
    query.setText(kLabelQuery);
    AtivaFiltros(query, {QStringLiteral("P_HORA")}, false);
    // The literal's two colons become four and :DATA gets two; switching on halves them, 4 to 2
    // and 2 to 1.
    EXPECT_TRUE(query.text().contains(QStringLiteral("LIKE '%12::::00%' AND LE.DATA >= ::DATA P_HORA(R)*/")));
    AtivaFiltros(query, {QStringLiteral("P_HORA")}, true);
    EXPECT_EQ(query.text(), kLabelQuery);
}

TEST(AtivaFiltros, SwitchingToTheCurrentStateOrAMissingNameChangesNothing)
{
    orbex::db::Query query;
    query.setText(kLabelQuery);
    AtivaFiltros(query, {QStringLiteral("P_EMPRESA"), QStringLiteral("P_HORA")}, true);
    AtivaFiltros(query, {QStringLiteral("P_NADA")}, false);
    EXPECT_EQ(query.text(), kLabelQuery);

    AtivaFiltros(query, {QStringLiteral("P_EMPRESA"), QStringLiteral("P_HORA")}, false);
    const QString once = query.text();
    // Doubling a second time would turn ::DATA into ::::DATA, which a single switch-on could not
    // undo.
    AtivaFiltros(query, {QStringLiteral("P_EMPRESA"), QStringLiteral("P_HORA")}, false);
    EXPECT_EQ(query.text(), once);
    EXPECT_EQ(paramNames(query), QStringList{"MINIMO"});
}

TEST(AtivaFiltros, BrokenMarkersFinish)
{
    orbex::db::Query query;
    // The closing marker stands before the opening one, so no block is complete: the search has to
    // end and leave the text alone.
    const QString text = QStringLiteral("x /*P_A(F)*/ y /*P_A(I)*/ z");
    query.setText(text);
    AtivaFiltros(query, {QStringLiteral("P_A")}, false);
    EXPECT_EQ(query.text(), text);
}

} // namespace
