#pragma once

#include "ui/TF_Single_Form5.h"

#include <memory>

namespace Ui { class TF_ConsultaEtiquetaEnderecamento; }
namespace orbex::db { class Query; }

namespace orbex::inquiry {

// "Movimentação de Endereçamento": a box's movements in the cold store, one
// line per addressing (entry, exit, cold room, address, user). The inquiry
// window opens the query with `abre` and shows the window only when it has
// rows.
class TF_ConsultaEtiquetaEnderecamento : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget *parent = nullptr);
    ~TF_ConsultaEtiquetaEnderecamento() override;

    void abre(double idLoteEntrada);
    db::Query &Q_Enderecamento() const { return *m_query; }

private:
    std::unique_ptr<Ui::TF_ConsultaEtiquetaEnderecamento> m_ui;
    db::Query *m_query = nullptr;
};

} // namespace orbex::inquiry
