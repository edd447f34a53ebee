#pragma once

#include "ui/TF_Single_Form5.h"

#include <memory>

namespace Ui { class TF_BloqueioProducao; }

namespace orbex::quality {

// The quality-control window "Controle de Qualidade", the module's main
// window. For now its frame: the toolbar with B_Sair and an empty body.
class TF_BloqueioProducao : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget *parent = nullptr);
    ~TF_BloqueioProducao() override;

private:
    std::unique_ptr<Ui::TF_BloqueioProducao> m_ui;
};

} // namespace orbex::quality
