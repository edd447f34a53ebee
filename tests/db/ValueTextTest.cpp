// Engine text to values: the shortcuts taken for speed must agree with the
// general conversions.

#include "db/ResultSet.h"
#include "db/ValueText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

using namespace orbex::db;

namespace {

// Builds random decimal texts of up to 17 digits and requires parseFloat to give exactly the
// double strtod gives, with no tolerance.
TEST(dbValueText, DecimalsReadAsTheNearestDouble)
{
    // The fixed seed produces the same texts on every run, so a failing text printed by the
    // assertion comes up again.
    std::mt19937_64 random(20240229);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 17);
        const int decimals = int(random() % (digits + 1));
        // The random number can have fewer digits than asked for, so the point's place is clamped
        // to the text's real length. "1234" with 2 decimals becomes "12.34"; with 4 it becomes
        // ".1234", without a leading digit.
        std::string text = std::to_string(random() % 100000000000000000ULL).substr(0, size_t(digits));
        if (decimals > 0)
            text.insert(text.size() - size_t(std::min<int>(decimals, int(text.size()))), ".");
        if (random() % 2)
            text.insert(0, "-");
        const auto parsed = valuetext::parseFloat(text.data(), text.size());
        ASSERT_TRUE(parsed) << text;
        ASSERT_EQ(*parsed, std::strtod(text.c_str(), nullptr)) << text;
    }
}

TEST(dbValueText, FloatsSurviveTheirText)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> any(-1e9, 1e9);
    // 0.1 and 1/3 have no exact binary form; the last two are the largest finite double and the
    // smallest positive one. An empty result also fails the comparison.
    for (double v : {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 5e-324}) {
        const std::string text = valuetext::formatFloat(v);
        EXPECT_EQ(valuetext::parseFloat(text.data(), text.size()), v) << text;
    }
    for (int i = 0; i < 10000; ++i) {
        const double v = any(random);
        const std::string text = valuetext::formatFloat(v);
        ASSERT_EQ(valuetext::parseFloat(text.data(), text.size()), v) << text;
    }
}

TEST(dbValueText, Integers)
{
    // Halves round away from zero, so 12.5 gives 13 and -12.5 gives -13. The whole text must be a
    // number, and one too large for 64 bits gives no value instead of wrapping round.
    const std::vector<std::pair<std::string, std::optional<qint64>>> cases = {
        {"0", 0}, {"-42", -42}, {"+7", 7}, {"123456789012345678", 123456789012345678LL},
        {"9223372036854775807", 9223372036854775807LL}, {"12.5", 13}, {"-12.5", -13}, {"1e3", 1000},
        {"", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(valuetext::parseInteger(text.data(), text.size()), expected) << text;
}

TEST(dbValueText, DatesAndTimes)
{
    const auto seconds = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        return ResultSet::dateTimeSeconds(QDate(y, m, d), QTime(h, mi, s));
    };
    // Fractions of a second are cut, not rounded, and a zone offset is ignored: 13:45:59.75 and
    // 13:45:59-03 both read as 13:45:59. A missing time is midnight, while 24:00:00 and two-digit
    // years are refused. 1900 was no leap year, so its 29 February gives no value.
    const std::vector<std::pair<std::string, std::optional<qint64>>> cases = {
        {"2024-02-29 13:45:59", seconds(2024, 2, 29, 13, 45, 59)},
        {"2024-02-29T13:45:59", seconds(2024, 2, 29, 13, 45, 59)},
        {"2024-02-29 13:45:59.75", seconds(2024, 2, 29, 13, 45, 59)},
        {"2024-02-29 13:45:59-03", seconds(2024, 2, 29, 13, 45, 59)},
        {"2024-02-29 13:45", seconds(2024, 2, 29, 13, 45)},
        {"2024-02-29", seconds(2024, 2, 29)},
        {"1900-03-01 00:00:00", seconds(1900, 3, 1)},
        {"0001-01-01 00:00:00", seconds(1, 1, 1)},
        {"9999-12-31 23:59:59", seconds(9999, 12, 31, 23, 59, 59)},
        {"2023-02-29 00:00:00", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-01-01 24:00:00", std::nullopt},
        {"24-01-01", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(valuetext::parseDateTime(text.data(), text.size()), expected) << text;
    EXPECT_EQ(ResultSet::dateTimeFromSeconds(seconds(2024, 2, 29, 13, 45, 59)),
              QDateTime(QDate(2024, 2, 29), QTime(13, 45, 59)));
}

} // namespace

TEST(dbDateNumber, DaysSinceTheSpreadsheetEpochWithTheTimeAsFraction)
{
    using orbex::db::dateNumber;
    EXPECT_EQ(dateNumber(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(dateNumber(QDate(1900, 3, 1)), 61.0);
    EXPECT_EQ(dateNumber(QDate(2024, 2, 29)), 45351.0);
    EXPECT_EQ(dateNumber(QDate(2024, 2, 29), QTime(18, 0)), 45351.75);
    // The time is added to the day number even before the epoch: day -1 plus half a day is -0.5,
    // not -1.5.
    EXPECT_EQ(dateNumber(QDateTime(QDate(1899, 12, 29), QTime(12, 0))), -0.5);
}
