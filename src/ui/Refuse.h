#pragma once

// The end of a validation that fails: the warning, the focus to the field
// concerned, and the silent abort.

#include <QString>

class QWidget;

namespace orbex::ui {

// The control can take the focus now: enabled, visible and focusable.
bool canTakeFocus(const QWidget *control);

// Shows `warning`, puts the focus on `field` when it can take it (none when
// null) and ends the handler with SilentAbort.
[[noreturn]] void refuse(const QString &warning, QWidget *field = nullptr);

} // namespace orbex::ui
