#pragma once

// The document number filter of the block lists (the blocked-documents and
// returns tabs): a check box that switches an operator list ("Contendo",
// "Iniciado", "Finalizado", "=") and a text field, its caption that toggles
// it, the operator the search binds, the search's check, and the search that
// leaving a filled text starts.

#include "ui/widgets/FiltroLigado.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;

namespace orbex::ui {

class FiltroDocumento : public FiltroLigado {
    Q_OBJECT
public:
    // The operator list's items, in this order: contains, starts with, ends
    // with, equals.
    static const QStringList &operadores();
    // The operator bound when the text is empty: no condition on the document.
    static constexpr int SemCondicao = 4;

    // What the text field does with letters typed: keeps them, or upper-cases a to z.
    enum class Caixa { Livre, Alta };

    // Fills the operator list; the filter starts off (no item, empty text,
    // both disabled). The caption, when given, toggles the check box when
    // clicked. `pesquisa` runs when the user leaves a text that is not blank.
    FiltroDocumento(QCheckBox *ligado, QComboBox *operador, QLineEdit *documento, QLabel *legenda,
                    std::function<void()> pesquisa, Caixa caixa = Caixa::Livre);

    // Off, the text emptied, both disabled, without telling anyone.
    void desliga();
    // The operator the search binds: SemCondicao when the trimmed text is
    // empty; otherwise the position of the list's text among operadores()
    // (exact comparison), -1 when it is none of them (which matches nothing).
    int operacao() const;
    // The text as typed (not trimmed), as the search binds it.
    QString documento() const;
    // The search's check of a filter that is on: an empty text warns "Atenção!
    // Favor informar o documento para a opção "<operator>"." and ends with the
    // silent abort (the focus stays where it is).
    void Valida() const;
    // The fields' colour follows whether they take typing.
    void colore() const;
private:
    void segue(bool ligado) override;

    QComboBox *m_operador;
    QLineEdit *m_documento;
};

} // namespace orbex::ui
