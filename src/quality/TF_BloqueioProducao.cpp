#include "quality/TF_BloqueioProducao.h"

#include "ui_TF_BloqueioProducao.h"

namespace orbex::quality {

TF_BloqueioProducao::TF_BloqueioProducao(QWidget *parent)
    : TF_Single_Form5(parent), m_ui(std::make_unique<Ui::TF_BloqueioProducao>())
{
    setObjectName(QStringLiteral("F_BloqueioProducao"));
    setupForm(*m_ui);
}

TF_BloqueioProducao::~TF_BloqueioProducao() = default;

} // namespace orbex::quality
