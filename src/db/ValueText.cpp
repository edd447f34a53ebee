/*
 * Parses engine text into numbers and date counts and formats values back, without regard to the
 * locale. The parsers take a pointer and a length, need no terminator, and give an empty optional
 * for text they reject. Common forms take a short path first and the rest go on to more general
 * code: parseInteger falls back on parseFloat, and parseDateTime on parseDate.
 */
#include "ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>

namespace orbex::db::valuetext {

namespace {

// Reads exactly count characters without a length check, so the caller tests the size first; out
// is written only on success.
bool digits(const char *p, int count, int &out)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    out = v;
    return true;
}

bool validDate(int y, int m, int d)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes days. February has 28 days in 1900 and 29 in 2000.
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap);
}

} // namespace

// H. Hinnant's days_from_civil, counted from the Julian day's origin.
qint64 julianDay(int y, int m, int d)
{
    // January and February count as the end of the year before, which puts the leap day last. For
    // 2000-01-01, y becomes 1999, era 4, yoe 399, doy 306 and doe 146037, and the result is
    // 2451545.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468 + 2440588;
}

std::optional<qint64> parseInteger(const char *text, size_t size)
{
    // Plain digits (at most 18, so no overflow) are by far the common case.
    if (size > 0 && size <= 19) {
        const bool negative = text[0] == '-';
        size_t i = negative ? 1 : 0;
        if (i < size && size - i <= 18) {
            qint64 v = 0;
            for (; i < size; ++i) {
                const unsigned d = unsigned(text[i] - '0');
                if (d > 9)
                    break;
                v = v * 10 + d;
            }
            if (i == size)
                return negative ? -v : v;
        }
    }
    const char *end = text + size;
    // std::from_chars takes no leading '+'.
    if (size > 0 && *text == '+')
        ++text;
    qint64 v = 0;
    const auto r = std::from_chars(text, end, v);
    if (r.ec == std::errc() && r.ptr == end)
        return v;
    // Decimals and exponents land here: "12.5" stops from_chars at the dot, and "-12.5" rounds to
    // -13. The bound keeps llround inside qint64, whose limit is about 9.22e18.
    const auto f = parseFloat(text, size_t(end - text));
    if (!f || !std::isfinite(*f) || std::fabs(*f) >= 9.2e18)
        return std::nullopt;
    return std::llround(*f);
}

std::optional<double> parseFloat(const char *text, size_t size)
{
    // A plain decimal of at most 15 digits is exact as an integer divided by
    // a power of ten, and one division rounds correctly.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Seventeen characters hold 15 digits, a sign and a dot. "-12.50" gives mantissa 1250 and
    // decimals 2, so 1250 / 100 negated, -12.5. An exponent breaks the loop and leaves the text to
    // from_chars.
    if (size > 0 && size <= 17) {
        const bool negative = text[0] == '-';
        size_t i = negative ? 1 : 0;
        qint64 mantissa = 0;
        int digitCount = 0, decimals = -1;
        for (; i < size; ++i) {
            const unsigned d = unsigned(text[i] - '0');
            if (d <= 9) {
                mantissa = mantissa * 10 + d;
                ++digitCount;
                if (decimals >= 0)
                    ++decimals;
            } else if (text[i] == '.' && decimals < 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        if (i == size && digitCount > 0 && digitCount <= 15) {
            const double v = double(mantissa) / powers[decimals > 0 ? decimals : 0];
            return negative ? -v : v;
        }
    }
    const char *end = text + size;
    if (size > 0 && *text == '+')
        ++text;
    double v = 0;
    const auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

std::optional<qint64> parseDate(const char *text, size_t size)
{
    int y, m, d;
    // The size test comes first because the fixed positions are read without another check. Text
    // after the tenth character is not looked at, so parseDateTime can pass its whole text.
    if (size < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 4, y) || !digits(text + 5, 2, m)
        || !digits(text + 8, 2, d))
        return std::nullopt;
    if (!validDate(y, m, d))
        return std::nullopt;
    return julianDay(y, m, d);
}

std::optional<qint64> parseDateTime(const char *text, size_t size)
{
    // The common 'YYYY-MM-DD HH:MM:SS' in one pass.
    if (size == 19 && text[4] == '-' && text[7] == '-' && (text[10] == ' ' || text[10] == 'T') && text[13] == ':'
        && text[16] == ':') {
        unsigned d[14];
        static constexpr int at[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
        unsigned bad = 0;
        for (int i = 0; i < 14; ++i) {
            d[i] = unsigned(text[at[i]] - '0');
            bad |= d[i] > 9;
        }
        const int y = int(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
        const int mo = int(d[4] * 10 + d[5]), da = int(d[6] * 10 + d[7]);
        const int h = int(d[8] * 10 + d[9]), mi = int(d[10] * 10 + d[11]), se = int(d[12] * 10 + d[13]);
        // Second 60, a leap second, is accepted and stored as 59.
        if (!bad && validDate(y, mo, da) && h < 24 && mi < 60 && se < 61)
            return julianDay(y, mo, da) * 86400 + h * 3600 + mi * 60 + std::min(se, 59);
        return std::nullopt;
    }
    const auto day = parseDate(text, size);
    if (!day)
        return std::nullopt;
    int h = 0, mi = 0, s = 0;
    // From 19 characters on, the rest is ignored; 16 to 18 give hours and minutes with second 0;
    // 10 means midnight; 11 to 15 are refused.
    if (size >= 19) {
        if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':' || !digits(text + 11, 2, h)
            || !digits(text + 14, 2, mi) || !digits(text + 17, 2, s) || h > 23 || mi > 59 || s > 60)
            return std::nullopt;
    } else if (size >= 16) {
        if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || !digits(text + 11, 2, h)
            || !digits(text + 14, 2, mi) || h > 23 || mi > 59)
            return std::nullopt;
    } else if (size != 10) {
        return std::nullopt;
    }
    return *day * 86400 + qint64(h) * 3600 + mi * 60 + std::min(s, 59);
}

std::string formatFloat(double value)
{
    // to_chars would write "nan" and "inf"; these are PostgreSQL's spellings.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// An invalid time is written as 00:00:00, and milliseconds are dropped.
std::string formatDateTime(const QDate &date, const QTime &time)
{
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                                date.day(), time.isValid() ? time.hour() : 0, time.isValid() ? time.minute() : 0,
                                time.isValid() ? time.second() : 0);
    return std::string(buffer, size_t(n));
}

} // namespace orbex::db::valuetext
