#pragma once

#include "ui/TF_Single_Form5.h"

#include <QDateTime>
#include <memory>

namespace Ui { class TF_ConsultaEtiquetaDetalhe; }
namespace orbex::db { class Query; }

namespace orbex::inquiry {

// "Detalhes Rastreabilidade": a box's origins - one line per slaughter day
// and lot or reception, with the farm and town or the supplier (and its SIF)
// and the weight the box owes to it. Never shown empty.
class TF_ConsultaEtiquetaDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget *parent = nullptr);
    ~TF_ConsultaEtiquetaDetalhe() override;

    // Reads the box's traceability (`dataAbate`: its slaughter or production
    // day) and shows the window modally when there are lines; otherwise the
    // warning "Etiqueta informada não possui detalhes!" and no window.
    void exibirDetalhes(double idLoteEntrada, const QDateTime &dataAbate);

    db::Query &Q_LoteEntradaDetalhe() const { return *m_query; }

private:
    std::unique_ptr<Ui::TF_ConsultaEtiquetaDetalhe> m_ui;
    db::Query *m_query = nullptr;
};

} // namespace orbex::inquiry
