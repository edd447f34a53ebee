/*
 * Runs a table of numbers and window patterns through two checks: the text each number gives with
 * Brazilian separators, and the spreadsheet pattern the same window pattern turns into.
 */
#include "ui/NumberFormat.h"

#include <gtest/gtest.h>

using orbex::ui::formatNumber;
using orbex::ui::NumberFormat;

namespace {

struct Case {
    double value;
    const char *pattern;
    const char *text;      // pt_BR
    const char *sheet;     // the same format for a spreadsheet
};

TEST(NumberFormat, WindowPatternsWithTheWorkstationsSeparators)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    // Patterns are written with a comma for thousands and a dot for decimals whatever the locale;
    // the text takes ptBR's own, so 1234567.891 under ",0.000" reads 1.234.567,891 while the sheet
    // pattern stays "#,##0.000".
    const Case cases[] = {
        {3, "###,###,##0.00", "3,00", "#,##0.00"},
        {12.5, "###,###,##0.000", "12,500", "#,##0.000"},
        {12.5, ",0.000", "12,500", "#,##0.000"},
        {1234567.891, ",0.000", "1.234.567,891", "#,##0.000"},
        {120, ",0", "120", "#,##0"},
        {200000, ",0", "200.000", "#,##0"},
        {-1234.5, "##,###,##0.000", "-1.234,500", "#,##0.000"},
        {1234.5, "0.00", "1234,50", "0.00"},
        {0.0005, ",0.000", "0,001", "#,##0.000"},
        {1234, "Total:,0", "Total:1.234", "\"Total:\"#,##0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern), ptBR), QString::fromUtf8(c.text));
        EXPECT_EQ(NumberFormat::parse(QString::fromLatin1(c.pattern)).spreadsheetPattern(), QString::fromLatin1(c.sheet));
    }
}

} // namespace
