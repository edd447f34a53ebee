#pragma once

// A filter of a window that a check box switches on and off, its caption
// toggling the box when clicked: the base of the period and document
// filters. When the user switches it, the fields follow (segue) and then the
// window is told (alterado).

#include <QObject>

class QCheckBox;
class QLabel;

namespace orbex::ui {

class FiltroLigado : public QObject {
    Q_OBJECT
public:
    bool ativo() const;

signals:
    // The user switched the filter (on or off), after the fields followed.
    void alterado(bool ativo);

protected:
    // The filter lives as long as its check box. The caption may be null.
    FiltroLigado(QCheckBox *ligado, QLabel *legenda);
    // The filter's fields follow the box the user has just switched.
    virtual void segue(bool ligado) = 0;
    QCheckBox *caixa() const { return m_ligado; }

private:
    QCheckBox *m_ligado;
};

} // namespace orbex::ui
