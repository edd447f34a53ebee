/*
 * Date and traceability text rules on plain values, without a database. A time is a count of
 * seconds from 1970-01-01, with no time zone applied: parseTimestamp and secondsOf produce it,
 * addDays and truncDay shift it, and civilOf splits it into calendar parts for the formatting
 * functions. The traceability functions build their codes from the same parts and a zero-padded
 * company number.
 */
#include "RoutineLogic.h"

#include "db/ValueText.h"

#include <cmath>
#include <cstdio>

namespace orbex::server::routines {

namespace {

// 1970-01-01, where the routines' seconds start, as a Julian day number.
constexpr std::int64_t kEpochJulianDay = 2440588;

// The date of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
void civilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    // Counts from 0000-03-01 instead, so that the leap day ends the year, in eras of 400 years
    // (146097 days). Day 0 becomes 719468: era 4, yoe 369, doy 306, mp 10, hence day 1, month 1,
    // and year 369 + 1600 + 1 = 1970, the 1 because January and February belong to the next
    // calendar year.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2));
}

// Rounds down where C++ division rounds towards zero: -1 / 86400 gives -1, so a second before 1970
// falls on the day before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Does not check the length: the caller makes sure that at + count lies within the text. `out`
// changes only on success.
bool digits(std::string_view t, size_t at, size_t count, int &out)
{
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
    }
    out = v;
    return true;
}

// Left-pads with zeros to `width` characters; longer texts stay whole.
std::string zeroPad(std::string text, size_t width)
{
    size_t chars = 0;   // UTF-8 characters, as the server's lpad counts them
    for (unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    return chars >= width ? text : std::string(width - chars, '0') + text;
}

// No company gives "00", 7 gives "07" and 123 stays "123".
std::string companyText(std::optional<std::int64_t> company)
{
    return zeroPad(company ? std::to_string(*company) : std::string(), 2);
}

} // namespace

Seconds secondsOf(int year, int month, int day, int hour, int minute, int second)
{
    return (db::valuetext::julianDay(year, month, day) - kEpochJulianDay) * 86400 + hour * 3600 + minute * 60
           + second;
}

Civil civilOf(Seconds s)
{
    Civil c{};
    const std::int64_t days = floorDiv(s, 86400);
    // Never negative, thanks to the floored day: -1 leaves 86399, which is 23:59:59 of 1969-12-31.
    std::int64_t rest = s - days * 86400;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = int(rest / 3600);
    rest %= 3600;
    c.minute = int(rest / 60);
    c.second = int(rest % 60);
    return c;
}

// Takes a date alone, or one followed by a space or T and HH:MM, then optionally seconds and a
// fraction, which is dropped: "10:30:15.9" counts as 10:30:15.
std::optional<Seconds> parseTimestamp(std::string_view t)
{
    const auto day = db::valuetext::parseDate(t.data(), t.size());
    if (!day)
        return std::nullopt;
    int h = 0, mi = 0, s = 0;
    size_t end = 10;
    if (t.size() > 10) {
        if ((t[10] != ' ' && t[10] != 'T') || t.size() < 16 || t[13] != ':' || !digits(t, 11, 2, h)
            || !digits(t, 14, 2, mi))
            return std::nullopt;
        end = 16;
        if (t.size() > 16) {
            if (t[16] != ':' || t.size() < 19 || !digits(t, 17, 2, s))
                return std::nullopt;
            end = 19;
            if (t.size() > 19 && t[19] == '.') {
                end = 20;
                while (end < t.size() && t[end] >= '0' && t[end] <= '9')
                    ++end;
            }
        }
        if (h > 23 || mi > 59 || s > 59)
            return std::nullopt;
    }
    // `end` marks how far the text was understood; anything left over refuses the whole text.
    if (end != t.size())
        return std::nullopt;
    return (*day - kEpochJulianDay) * 86400 + h * 3600 + mi * 60 + s;
}

std::string formatIso(Seconds s)
{
    const Civil c = civilOf(s);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return buffer;
}

std::string formatBrazilian(Seconds s)
{
    const Civil c = civilOf(s);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute,
                  c.second);
    return buffer;
}

Seconds addDays(Seconds s, double days)
{
    // Fractions of a day count, rounded to the nearest second: 0.5 adds 43200.
    return s + std::llround(days * 86400.0);
}

Seconds truncDay(Seconds s)
{
    return floorDiv(s, 86400) * 86400;
}

// Sif " 12 ", company 7 and 2024-03-05 give "0012-240305-07"; a missing sif gives "0000".
std::string traceabilityCode(std::optional<std::int64_t> company, std::optional<std::string_view> sif, Seconds day)
{
    std::string_view v = sif.value_or(std::string_view());
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    const Civil c = civilOf(day);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", c.year % 100, c.month, c.day);
    return zeroPad(std::string(v), 4) + '-' + date + '-' + companyText(company);
}

std::optional<std::string> reformatTraceability(std::optional<std::int64_t> company, std::string_view text)
{
    std::string kept;
    bool allDigits = true;
    for (char ch : text) {
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
        const bool digit = ch >= '0' && ch <= '9';
        if (digit || (ch >= 'A' && ch <= 'Z')) {
            kept += ch;
            allDigits = allDigits && digit;
        }
    }
    if (kept.empty())
        return std::nullopt;
    // Exactly ten digits are read as sif and date: "0012.240305" with company 7 gives
    // "0012-240305-07". Anything else stays in one piece, so "ab 12" gives "AB12-07".
    if (allDigits && kept.size() == 10)
        return kept.substr(0, 4) + '-' + kept.substr(4, 6) + '-' + companyText(company);
    return kept + '-' + companyText(company);
}

} // namespace orbex::server::routines
