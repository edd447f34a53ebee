#pragma once

// The module's lifecycle behind its three exports (Exports.cpp): start-up when
// the library is loaded, DBSync, Ex_F_BloqueioProducao and LibExit. Tests
// drive these functions directly; the host reaches them through the exports.

#include <QDateTime>
#include <functional>

struct OrbexDatabaseHandle;

namespace orbex::module {

// Creates the module-wide objects and sets the date format. Never throws: a
// failure is kept and raised by the next DBSync.
void startUp() noexcept;

// Adopts the host's session, rebuilds Database1's parameters from the
// session table and selects the language. Errors propagate to the caller.
void dbSync(const OrbexDatabaseHandle *handle);

// Opens a new quality-control window. Modeless: shown, and kept until
// LibExit. Modal: shown and waited for, unless the server's clock and the
// local one differ by more than three hours (then a warning instead); the
// window is destroyed before returning.
void exBloqueioProducao(bool modal);

// Frees the module-wide objects (and the windows still open). Afterwards
// DBSync and Ex_F_BloqueioProducao refuse to run until the next start-up.
void libExit() noexcept;

// The local clock the modal opening compares with the server's. Tests set
// their own; an empty function restores the system clock.
using LocalClock = std::function<QDateTime()>;
void setLocalClock(LocalClock clock);

// True when the two clocks differ by at most three hours (wall-clock times).
bool clocksAgree(const QDateTime &server, const QDateTime &local);

} // namespace orbex::module
