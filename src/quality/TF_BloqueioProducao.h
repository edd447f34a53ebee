#pragma once

#include "quality/AbaControleQualidade.h"
#include "ui/TF_Single_Form5.h"

#include <memory>

class QShowEvent;
namespace Ui { class TF_BloqueioProducao; }
namespace orbex::lookup { class CodeField; }

namespace orbex::quality {

// The quality-control window "Controle de Qualidade", the module's main
// window: the frame around its tabs - the company bar shared by the tabs,
// the toolbar, whose actions go to the active tab, and the tab change. Each
// tab (AbaControleQualidade) holds its own filters, list and actions.
class TF_BloqueioProducao : public ui::TF_Single_Form5, public MolduraControleQualidade {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget *parent = nullptr);
    ~TF_BloqueioProducao() override;

    // The frame as the tabs see it.
    lookup::CodeField &campoEmpresa() const override { return *m_empresa; }
    int ativaBloqueioDevolucao() const override { return V_AtivaBloqueioDevolucao; }
    void Localizar() override { B_LocalizarClick(); }

    // "Limpar Filtros": every tab's filters at rest (the company stays).
    void LimparFiltros();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    AbaControleQualidade &abaAtiva() const;
    std::vector<AbaControleQualidade *> abas() const;
    void PgC_ControleQualidadeChange(int index);
    void B_LocalizarClick();
    void fechaListas();
    void aplicaBotoes(const EstadoBotoes &estado);

    std::unique_ptr<Ui::TF_BloqueioProducao> m_ui;
    lookup::CodeField *m_empresa = nullptr;
    // The company's return-blocking switch, read when the window is shown.
    int V_AtivaBloqueioDevolucao = 0;
};

} // namespace orbex::quality
