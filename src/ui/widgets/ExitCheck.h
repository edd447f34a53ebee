#pragma once

// Exit checks: a field's handler that runs when the user leaves the field for
// another control of the same window (Tab, a click, a setFocus of the code).
// Not when another window takes the focus - a message box, a search dialog,
// another program - nor when the focus comes back from it.
//
// The handler runs inside the handler guard: a SilentAbort is dropped, any
// other exception goes to the exception handler. When it ends with an
// exception of any kind, SilentAbort included, the focus goes back to the
// field, unless the handler itself put it on a third control. While a check
// runs, and while it puts the focus back, no other check runs: the control
// the focus passed through was never really entered.

#include <QWidget>
#include <functional>

namespace orbex::ui {

using ExitHandler = std::function<void()>;

// Sets the field's exit handler, replacing the one it had; an empty handler
// removes it. The handler lives as long as the field.
void onExit(QWidget *field, ExitHandler handler);

// The check a kind of field makes of its own content (a date field: a date
// that exists). It runs before the window's handler, which runs only when it
// passes, and stays whatever handler the window sets or removes.
void onExitOwnCheck(QWidget *field, ExitHandler check);

} // namespace orbex::ui
