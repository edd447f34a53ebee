// The connection parameters the host hands over and the language dispatcher.
#include "data/LanguageDispatcher.h"
#include "data/SessionParams.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char *line;
    int language;
    double company;
};

class SessionParamsTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(SessionParamsTest, MalformedOrAbsentValuesFallBackToOne)
{
    // The same text goes under both keys, because the language is read as a whole number and the
    // company as a floating one.
    const QString line = QString::fromUtf8(GetParam().line);
    const QStringList params{QStringLiteral("USER NAME=x"), QStringLiteral("LANGUAGE=") + line,
                             QStringLiteral("DEFAULT COMPANY=") + line};
    EXPECT_EQ(orbex::sessionLanguage(params), GetParam().language);
    EXPECT_EQ(orbex::sessionDefaultCompany(params), GetParam().company);
}

// Spaces around a number are ignored. "2.5" is no whole number, so the language falls back to 1
// while the company stays 2.5. "1e999" is beyond the range of a double, and "5=6" is kept whole
// after the key's own equals sign, so neither is a number.
INSTANTIATE_TEST_SUITE_P(Values, SessionParamsTest,
                         ::testing::Values(ParamCase{"3", 3, 3}, ParamCase{" 2 ", 2, 2}, ParamCase{"x", 1, 1},
                                           ParamCase{"", 1, 1}, ParamCase{"2.5", 1, 2.5},
                                           ParamCase{"1e999", 1, 1}, ParamCase{"5=6", 1, 1}));

TEST(SessionParams, KeyMatchesWithoutCaseAndValueIsTextAfterFirstEquals)
{
    const QStringList params{QStringLiteral("CONNINFO=host=a dbname=b"), QStringLiteral("default company=7")};
    EXPECT_EQ(orbex::sessionParam(params, QStringLiteral("CONNINFO")), QStringLiteral("host=a dbname=b"));
    EXPECT_EQ(orbex::sessionDefaultCompany(params), 7);
    EXPECT_EQ(orbex::sessionParam(params, QStringLiteral("LANGUAGE")), std::nullopt);
    EXPECT_EQ(orbex::sessionLanguage(params), 1);
}

TEST(LanguageDispatcher, OutOfRangeSelectsPortuguese)
{
    orbex::LanguageDispatcher dispatcher;
    QSignalSpy changed(&dispatcher, &orbex::LanguageDispatcher::languageChanged);
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(dispatcher.languages().at(dispatcher.activeLanguage() - 1), QStringLiteral("English"));
    dispatcher.setActiveLanguage(4);
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    dispatcher.setActiveLanguage(0);
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    // 3 gives the first signal and 4 the second, by falling back to 1. 0 also falls back to 1,
    // which is already active, so it gives none.
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
