#pragma once

#include <exception>

namespace orbex::ui {

// "Abort quietly": a handler that has already told the user what is wrong
// (and put the focus back on the field concerned) ends with this. The handler
// guard drops it; nothing else is shown.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "SilentAbort"; }
};

} // namespace orbex::ui
