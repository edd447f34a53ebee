// The workstation's name and the module's upper-casing.
#include "data/U_ORBEX.h"

#include <QSysInfo>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Sets the ClientName environment variable case by case and checks whether NomeTerminal returns it
// in capitals or falls back to the computer name. That fallback is computed with computerName from
// the real host, so the cases pass on machines of different names. Fixed texts then check
// computerName and the ASCII case functions directly.
struct TerminalCase {
    const char *clientName;   // nullptr: not set
    const char *expected;     // nullptr: the computer name
};

class NomeTerminalTest : public ::testing::TestWithParam<TerminalCase> {
protected:
    // The environment belongs to the whole process, so a name left set would reach the tests that
    // run later.
    void TearDown() override { qunsetenv("ClientName"); }
};

TEST_P(NomeTerminalTest, UsesClientNameUnlessUnusable)
{
    // Unsetting also drops a ClientName inherited from the session that started the tests.
    if (GetParam().clientName)
        qputenv("ClientName", GetParam().clientName);
    else
        qunsetenv("ClientName");
    const QString expected = GetParam().expected ? QString::fromUtf8(GetParam().expected)
                                                 : orbex::computerName(QSysInfo::machineHostName());
    EXPECT_EQ(orbex::NomeTerminal(), expected);
}

// "Console" is refused but "console" is taken, so that comparison heeds case. " wks-01" keeps its
// leading blank, and the ç of "balança3" stays small.
INSTANTIATE_TEST_SUITE_P(Cases, NomeTerminalTest,
                         ::testing::Values(TerminalCase{nullptr, nullptr}, TerminalCase{"", nullptr},
                                           TerminalCase{"Console", nullptr}, TerminalCase{" Console ", nullptr},
                                           TerminalCase{"MS Sans Serif", nullptr}, TerminalCase{"abc", nullptr},
                                           TerminalCase{"  abc  ", nullptr}, TerminalCase{"caixa?01", nullptr},
                                           TerminalCase{"caixa\xC3\xBF", nullptr},
                                           TerminalCase{"console", "CONSOLE"},
                                           TerminalCase{" wks-01", " WKS-01"},
                                           TerminalCase{"balança3", "BALANçA3"}));

TEST(ComputerName, IsTheHostsFirstLabelCutTo15Characters)
{
    // "estacao-balanca" has exactly 15 characters, so the cut falls just before "-desossa".
    const std::pair<const char *, const char *> cases[] = {
        {"ws01", "WS01"},
        {"ws01.plant.example", "WS01"},
        {"estacao-balanca-desossa", "ESTACAO-BALANCA"},
        {"estacao-balanca-desossa.plant", "ESTACAO-BALANCA"},
        {"", ""},
    };
    for (const auto &[host, expected] : cases)
        EXPECT_EQ(orbex::computerName(QString::fromUtf8(host)), QString::fromUtf8(expected)) << host;
}

TEST(UpperAscii, ChangesOnlyAToZ)
{
    EXPECT_EQ(orbex::UpperAscii(QStringLiteral("frigorífico são joão 1ª")),
              QStringLiteral("FRIGORíFICO SãO JOãO 1ª"));
    EXPECT_EQ(orbex::LowerAscii(QStringLiteral("FRIGORÍFICO SÃO-xyz")), QStringLiteral("frigorÍfico sÃo-xyz"));
}

} // namespace
