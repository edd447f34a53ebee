#pragma once

// Conversions between engine text and values, shared by both engines:
// numbers with std::from_chars/to_chars, dates as 'YYYY-MM-DD[ HH:MM:SS]'.

#include "Types.h"

#include <optional>
#include <string>

namespace orbex::db::valuetext {

// A whole integer; a decimal text is rounded ("12.5" -> 13). Empty when not a number.
std::optional<qint64> parseInteger(const char *text, size_t size);
std::optional<double> parseFloat(const char *text, size_t size);
// Julian day number of a proleptic Gregorian date (no check of its validity).
qint64 julianDay(int year, int month, int day);
// Day number of 'YYYY-MM-DD...'; empty when the text is no date.
std::optional<qint64> parseDate(const char *text, size_t size);
// ResultSet seconds of 'YYYY-MM-DD[ HH:MM:SS[.fff][zone]]' (a 'T' may separate
// date and time; fraction and zone are ignored).
std::optional<qint64> parseDateTime(const char *text, size_t size);

// Shortest text that reads back as the same double.
std::string formatFloat(double value);
std::string formatDateTime(const QDate &date, const QTime &time);   // "YYYY-MM-DD HH:MM:SS"

} // namespace orbex::db::valuetext
