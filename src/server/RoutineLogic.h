#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The pure computations behind the server routines that SQLite runs in C++
// (PostgreSQL runs the same rules in SQL). Dates are calendar date and time
// without a time zone, counted in seconds from 1970-01-01 00:00:00.
namespace orbex::server::routines {

using Seconds = std::int64_t;

Seconds secondsOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
struct Civil { int year, month, day, hour, minute, second; };
Civil civilOf(Seconds s);

// 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM' or 'YYYY-MM-DD HH:MM:SS' ('T' may stand
// for the blank; fractions of a second are dropped). Nothing else.
std::optional<Seconds> parseTimestamp(std::string_view text);
std::string formatIso(Seconds s);          // 'YYYY-MM-DD HH:MM:SS', as SQLite stores dates
std::string formatBrazilian(Seconds s);    // 'DD/MM/YYYY HH:MM:SS'

Seconds addDays(Seconds s, double days);   // to the nearest second
Seconds truncDay(Seconds s);

// formata_cod_rastreabilidade: SIF (at least 4 digits) '-' YYMMDD '-' company
// (at least 2 digits); a missing SIF reads 0000, a missing company 00.
std::string traceabilityCode(std::optional<std::int64_t> company, std::optional<std::string_view> sif, Seconds day);
// reformata_cod_rastreabilidade: letters and digits of the text in capitals;
// ten digits take traceabilityCode's layout, anything else gets '-' and the
// company appended; nothing left gives no code.
std::optional<std::string> reformatTraceability(std::optional<std::int64_t> company, std::string_view text);

} // namespace orbex::server::routines
