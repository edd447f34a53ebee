/*
 * Keeps two date fields in step with a check box and checks the period they hold. A click reaches
 * segue(), which empties both fields and may fill in the current date; desliga() sets the off
 * state from code. Valida() chooses between dates and dates with times by the first field's kind,
 * so both fields need the same kind.
 */
#include "ui/widgets/FiltroPeriodo.h"

#include "ui/FieldFace.h"
#include "ui/Refuse.h"
#include "ui/widgets/DateEdit.h"

#include <QCheckBox>

namespace orbex::ui {

namespace {

// refuse() does not return, so the comparison only sees two valid values. Equal ends pass: 05/03
// to 05/03 is accepted, 06/03 to 05/03 is refused at the final field.
template <class Value>
void validaPeriodo(const Value &ini, const Value &fim, const QString &nome, QWidget *campoIni, QWidget *campoFim)
{
    const QString prefixo = QStringLiteral("ATENÇÃO! É necessário informar a ") + nome;
    if (!ini.isValid())
        refuse(prefixo + QStringLiteral(" Inicial. Por favor verifique."), campoIni);
    if (!fim.isValid())
        refuse(prefixo + QStringLiteral(" Final. Por favor verifique."), campoFim);
    if (ini > fim)
        refuse(QStringLiteral("ATENÇÃO! A ") + nome + QStringLiteral(" Final deverá ser maior ou igual a ") + nome
                   + QStringLiteral(" Inicial. Por favor verifique."),
               campoFim);
}

} // namespace

// Leaves the fields as they are; desliga() or a click gives them their first state.
FiltroPeriodo::FiltroPeriodo(QCheckBox *ligado, DateEdit *ini, DateEdit *fim, QString nome, Inicio inicio,
                             std::function<QDateTime()> hoje, QLabel *legenda)
    : FiltroLigado(ligado, legenda), m_ini(ini), m_fim(fim), m_nome(std::move(nome)), m_inicio(inicio),
      m_hoje(std::move(hoje))
{
}

void FiltroPeriodo::desliga()
{
    caixa()->setChecked(false);
    for (DateEdit *field : {m_ini, m_fim}) {
        field->clear();
        field->setEnabled(false);
    }
    colore();
}

void FiltroPeriodo::segue(bool ligado)
{
    for (DateEdit *field : {m_ini, m_fim}) {
        field->clear();
        field->setEnabled(ligado);
    }
    if (ligado) {
        // Comes after the loop above because a disabled widget cannot take the focus.
        if (canTakeFocus(m_ini))
            m_ini->setFocus(Qt::OtherFocusReason);
        if (m_inicio == Inicio::Hoje && m_hoje) {
            // Asked once, so both ends start at the same moment.
            const QDateTime agora = m_hoje();
            for (DateEdit *field : {m_ini, m_fim}) {
                if (field->kind() == DateEdit::DateTime)
                    field->setDateTime(agora);
                else
                    field->setDate(agora.date());
            }
        }
    }
    colore();
}

void FiltroPeriodo::Valida() const
{
    if (!ativo())
        return;
    if (m_ini->kind() == DateEdit::DateTime)
        validaPeriodo(m_ini->dateTime(), m_fim->dateTime(), m_nome, m_ini, m_fim);
    else
        validaPeriodo(m_ini->date(), m_fim->date(), m_nome, m_ini, m_fim);
}

QDate FiltroPeriodo::ini() const { return m_ini->date(); }
QDate FiltroPeriodo::fim() const { return m_fim->date(); }
QDateTime FiltroPeriodo::iniHora() const { return m_ini->dateTime(); }
QDateTime FiltroPeriodo::fimHora() const { return m_fim->dateTime(); }

void FiltroPeriodo::colore() const
{
    for (DateEdit *field : {m_ini, m_fim})
        setFieldFace(field, field->isEnabled());
}

} // namespace orbex::ui
