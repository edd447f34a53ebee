/*
 * Ends a failed validation; the throw comes last, since nothing after it would run.
 */
#include "ui/Refuse.h"

#include "ui/Messages.h"
#include "ui/SilentAbort.h"

#include <QWidget>

namespace orbex::ui {

bool canTakeFocus(const QWidget *control)
{
    // Disabled or hidden parents also make this false.
    return control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus;
}

void refuse(const QString &warning, QWidget *field)
{
    ui::warning(warning);
    if (field && canTakeFocus(field))
        field->setFocus(Qt::OtherFocusReason);
    throw SilentAbort();
}

} // namespace orbex::ui
