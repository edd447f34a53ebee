/*
 * Keeps one shared date format string in a function-local static, built on first use.
 */
#include "ui/DateFormat.h"

namespace orbex::ui {

namespace {
QString &format()
{
    static QString value = QStringLiteral("dd/MM/yyyy");
    return value;
}
} // namespace

QString shortDateFormat() { return format(); }
void setShortDateFormat(const QString &value) { format() = value; }

} // namespace orbex::ui
