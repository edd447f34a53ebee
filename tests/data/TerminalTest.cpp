// The workstation's name and the module's upper-casing.
#include "data/U_ORBEX.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

QString computerName()
{
    const QString host = QSysInfo::machineHostName();
    return orbex::UpperAscii(host.left(host.indexOf(QLatin1Char('.'))).left(15));
}

struct TerminalCase {
    const char *clientName;   // nullptr: not set
    const char *expected;     // nullptr: the computer name
};

class NomeTerminalTest : public ::testing::TestWithParam<TerminalCase> {
protected:
    void TearDown() override { qunsetenv("ClientName"); }
};

TEST_P(NomeTerminalTest, UsesClientNameUnlessUnusable)
{
    if (GetParam().clientName)
        qputenv("ClientName", GetParam().clientName);
    else
        qunsetenv("ClientName");
    const QString expected = GetParam().expected ? QString::fromUtf8(GetParam().expected) : computerName();
    EXPECT_EQ(orbex::NomeTerminal(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NomeTerminalTest,
                         ::testing::Values(TerminalCase{nullptr, nullptr}, TerminalCase{"", nullptr},
                                           TerminalCase{"Console", nullptr}, TerminalCase{" Console ", nullptr},
                                           TerminalCase{"MS Sans Serif", nullptr}, TerminalCase{"abc", nullptr},
                                           TerminalCase{"  abc  ", nullptr}, TerminalCase{"caixa?01", nullptr},
                                           TerminalCase{"caixa\xC3\xBF", nullptr},
                                           TerminalCase{"console", "CONSOLE"},
                                           TerminalCase{" wks-01", " WKS-01"},
                                           TerminalCase{"balança3", "BALANçA3"}));

TEST(UpperAscii, ChangesOnlyAToZ)
{
    EXPECT_EQ(orbex::UpperAscii(QStringLiteral("frigorífico são joão 1ª")),
              QStringLiteral("FRIGORíFICO SãO JOãO 1ª"));
}

} // namespace
