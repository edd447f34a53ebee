#pragma once

#include "host/HostOptions.h"
#include "host/HostSession.h"

namespace orbex::host {

// Leaves the module its connection parameters in the session table
// ("*BDE*DEFAULT COMPANY", "*BDE*LANGUAGE", numbered 1, 2, ... in that order)
// and makes --company the session's current company.
void writeSessionRows(const HostSession &session, const HostOptions &options);

} // namespace orbex::host
