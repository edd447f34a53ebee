#pragma once

// A field's background tells the user whether it takes typing: the window
// colour while it does, the button face while it does not.

class QWidget;

namespace orbex::ui {

void setFieldFace(QWidget *field, bool editable);

} // namespace orbex::ui
