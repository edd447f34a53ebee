/*
 * Recolours a field through its own palette, taking the colours from the application's palette at
 * each call.
 */
#include "ui/FieldFace.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace orbex::ui {

void setFieldFace(QWidget *field, bool editable)
{
    const QColor face = QApplication::palette().color(editable ? QPalette::Base : QPalette::Button);
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
    QPalette palette = field->palette();
    // Setting all three groups keeps a disabled field's text in the active colour instead of
    // greyed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, face);
        palette.setColor(group, QPalette::Text, text);
    }
    field->setPalette(palette);
}

} // namespace orbex::ui
