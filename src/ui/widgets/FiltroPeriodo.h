#pragma once

// A period filter of a window: a check box that switches two date fields
// (dates, or dates and times), its caption that toggles it, the three checks
// of a search (both ends given, the start not after the end) and the fields'
// colour (window colour while they take typing, button face while not).

#include "ui/widgets/FiltroLigado.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace orbex::ui {

class DateEdit;

class FiltroPeriodo : public FiltroLigado {
    Q_OBJECT
public:
    // What the dates start at when the user switches the filter on.
    enum class Inicio { Vazio, Hoje };

    // `nome` goes into the warnings ("Data Produção"); `hoje` gives today's
    // date and time (the server's) for Inicio::Hoje. The caption, when given,
    // toggles the check box when clicked.
    FiltroPeriodo(QCheckBox *ligado, DateEdit *ini, DateEdit *fim, QString nome, Inicio inicio,
                  std::function<QDateTime()> hoje = {}, QLabel *legenda = nullptr);

    // Off, the dates emptied and disabled, without telling anyone.
    void desliga();
    // The three checks of a search for a filter that is on; a failure warns,
    // focuses the field and ends with the silent abort.
    void Valida() const;
    QDate ini() const;
    QDate fim() const;
    QDateTime iniHora() const;
    QDateTime fimHora() const;
    // The fields' colour follows whether they take typing.
    void colore() const;

private:
    void segue(bool ligado) override;

    DateEdit *m_ini, *m_fim;
    QString m_nome;
    Inicio m_inicio;
    std::function<QDateTime()> m_hoje;
};

} // namespace orbex::ui
