#include "ui/FieldFace.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace orbex::ui {

void setFieldFace(QWidget *field, bool editable)
{
    const QColor face = QApplication::palette().color(editable ? QPalette::Base : QPalette::Button);
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, face);
    field->setPalette(palette);
}

} // namespace orbex::ui
