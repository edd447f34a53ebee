#pragma once

// Captions that act when clicked: the left button released over the caption
// runs the action (a date filter's caption toggles its check box; a link
// shows or hides a panel). A link looks like one: navy and underlined, bold
// while the mouse is over it, red while it is pressed.

#include <functional>

class QLabel;

namespace orbex::ui {

enum class CaptionLook { Plain, Link };

// The action runs inside the handler guard. The caption keeps the filter as
// a child, so nothing outlives it.
void onCaptionClick(QLabel *caption, std::function<void()> action, CaptionLook look = CaptionLook::Plain);

} // namespace orbex::ui
