#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cmath>
#include <utility>

namespace orbex::db {

enum class Engine { SQLite = 1, PostgreSQL = 2 };

// The value kinds a parameter or a field can carry. Unknown: not yet typed
// (a parameter nobody bound) or not known from the engine.
enum class FieldType { Unknown, Integer, Float, String, Date, DateTime };

QString fieldTypeName(FieldType type);

// A date as a number: whole days since 30/12/1899, the time of day as the
// fraction - the date numbers of spreadsheets and of the original's date
// fields. Dates and date-times of one column compare as their numbers.
constexpr qint64 DateNumberEpochJulianDay = 2415019;   // QDate(1899, 12, 30).toJulianDay()
// Always one division of whole milliseconds, so that equal moments give
// identical numbers whichever way they were read.
constexpr double MillisecondsPerDay = 86400000.0;
inline double dateNumberFromMilliseconds(qint64 sinceEpoch) { return double(sinceEpoch) / MillisecondsPerDay; }
inline double dateNumber(const QDate &date, const QTime &time = QTime())
{
    return dateNumberFromMilliseconds((date.toJulianDay() - DateNumberEpochJulianDay) * qint64(MillisecondsPerDay)
                                      + (time.isValid() ? time.msecsSinceStartOfDay() : 0));
}
inline double dateNumber(const QDateTime &moment) { return dateNumber(moment.date(), moment.time()); }
// The wall-clock date and time a date number holds (to the millisecond), as
// kept: no time-zone look-up, which QDateTime's local time makes per value.
inline std::pair<QDate, QTime> dateAndTimeOfNumber(double number)
{
    const qint64 ms = qint64(std::llround(number * MillisecondsPerDay));
    qint64 day = ms / qint64(MillisecondsPerDay), rest = ms % qint64(MillisecondsPerDay);
    if (rest < 0) {
        rest += qint64(MillisecondsPerDay);
        --day;
    }
    return {QDate::fromJulianDay(DateNumberEpochJulianDay + day), QTime::fromMSecsSinceStartOfDay(int(rest))};
}

} // namespace orbex::db
