#pragma once

#include <QString>

namespace orbex::ui {

// The module's short date format: every date a window shows, parses or turns
// into text follows it. The module's start-up sets it ("dd/MM/yyyy").
QString shortDateFormat();
void setShortDateFormat(const QString &format);

} // namespace orbex::ui
