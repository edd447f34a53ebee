#pragma once

#include "lookup/dialogs/WordSearchDialog.h"

#include <memory>

namespace Ui { class TF_PesquisaGlobal2; }

namespace orbex::lookup {

// The second code search: as TF_PesquisaGlobal5, with "Contendo" first among
// the operators, a search button always enabled, no sort at the start and no
// automatic confirmation of a single row.
class TF_PesquisaGlobal2 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // `DefaultOperator` (from 1) among "Contendo", "Iniciado", "Finalizado",
    // "=", "<", "<=", ">", ">=", "<>"; otherwise as TF_PesquisaGlobal5::Open.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal2> ui;
};

TF_PesquisaGlobal2 *F_PesquisaGlobal2();

} // namespace orbex::lookup
