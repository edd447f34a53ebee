/*
 * Listens to the check box's clicked signal, which click() on the caption's behalf also emits, so
 * a user's switch runs segue() and then alterado, while setChecked from code runs neither.
 */
#include "ui/widgets/FiltroLigado.h"

#include "ui/Guard.h"
#include "ui/widgets/Caption.h"

#include <QCheckBox>

namespace orbex::ui {

FiltroLigado::FiltroLigado(QCheckBox *ligado, QLabel *legenda) : QObject(ligado), m_ligado(ligado)
{
    connect(m_ligado, &QCheckBox::clicked, this, guarded(m_ligado, [this] {
                const bool ligado = m_ligado->isChecked();
                segue(ligado);
                emit alterado(ligado);
            }));
    if (legenda)
        onCaptionClick(legenda, [this] { m_ligado->click(); });
}

bool FiltroLigado::ativo() const { return m_ligado->isChecked(); }

} // namespace orbex::ui
