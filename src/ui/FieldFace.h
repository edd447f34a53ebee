#pragma once

// A field's background tells the user whether it takes typing: the window
// colour while it does, the button face while it does not; its text stays
// as readable as an editable field's either way (a document number shown
// read-only is read, not guessed).

class QWidget;

namespace orbex::ui {

void setFieldFace(QWidget *field, bool editable);

// The text colour of a button or link that cannot be used now: light enough
// beside the navy of one that can to be told apart at a glance.
inline constexpr const char *DisabledTextColour = "#a0a0a0";

} // namespace orbex::ui
