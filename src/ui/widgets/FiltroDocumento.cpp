/*
 * Keeps an operator list and a text field in step with a check box, and turns them into the values
 * a search binds. A click on the box reaches segue() through the base class, while desliga() sets
 * the off state from code. Valida() stops a search whose filter is on with a blank text.
 */
#include "ui/widgets/FiltroDocumento.h"

#include "data/U_ORBEX.h"
#include "ui/FieldFace.h"
#include "ui/Messages.h"
#include "ui/SilentAbort.h"
#include "ui/widgets/ExitCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace orbex::ui {

// The position here is the number operacao() returns, so a new order changes what a search binds,
// and a fifth item would get 4, the value of SemCondicao.
const QStringList &FiltroDocumento::operadores()
{
    static const QStringList lista{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                                   QStringLiteral("Finalizado"), QStringLiteral("=")};
    return lista;
}

FiltroDocumento::FiltroDocumento(QCheckBox *ligado, QComboBox *operador, QLineEdit *documento, QLabel *legenda,
                                 std::function<void()> pesquisa, Caixa caixa)
    : FiltroLigado(ligado, legenda), m_operador(operador), m_documento(documento)
{
    m_operador->clear();
    m_operador->addItems(operadores());
    m_operador->setEditable(false);
    // Adding items to an empty combo box selects the first, so this comes after the fill.
    desliga();
    if (caixa == Caixa::Alta) {
        // setText does not emit textEdited, so the rewrite does not run this again. It does move
        // the cursor to the end, hence the restore: "b" typed between "A" and "C" leaves the
        // cursor at 2, not 3.
        connect(m_documento, &QLineEdit::textEdited, this, [this](const QString &texto) {
            const QString alto = UpperAscii(texto);
            if (alto != texto) {
                const int cursor = m_documento->cursorPosition();
                m_documento->setText(alto);
                m_documento->setCursorPosition(cursor);
            }
        });
    }
    onExit(m_documento, [this, pesquisa = std::move(pesquisa)] {
        if (!m_documento->text().trimmed().isEmpty() && pesquisa)
            pesquisa();
    });
}

void FiltroDocumento::desliga()
{
    caixa()->setChecked(false);
    m_documento->clear();
    m_operador->setCurrentIndex(-1);
    m_operador->setEnabled(false);
    m_documento->setEnabled(false);
    colore();
}

void FiltroDocumento::segue(bool ligado)
{
    m_documento->clear();
    m_operador->setEnabled(ligado);
    m_documento->setEnabled(ligado);
    m_operador->setCurrentIndex(ligado ? 0 : -1);
    colore();
}

int FiltroDocumento::operacao() const
{
    if (m_documento->text().trimmed().isEmpty())
        return SemCondicao;
    return int(operadores().indexOf(m_operador->currentText()));
}

QString FiltroDocumento::documento() const { return m_documento->text(); }

void FiltroDocumento::Valida() const
{
    if (!ativo() || !m_documento->text().trimmed().isEmpty())
        return;
    warning(QStringLiteral("Atenção! Favor informar o documento para a opção \"") + m_operador->currentText()
            + QStringLiteral("\"."));
    throw SilentAbort();
}

void FiltroDocumento::colore() const
{
    setFieldFace(m_operador, m_operador->isEnabled());
    setFieldFace(m_documento, m_documento->isEnabled());
}

} // namespace orbex::ui
