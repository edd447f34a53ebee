#pragma once

#include "errors/RelatorioInconsistencias.h"
#include "ui/TF_Single_Form5.h"

#include <memory>

namespace Ui { class TF_ProcessarContabilizacaoInconsistencia; }
namespace orbex::db { class Query; }

namespace orbex::errors {

// "Inconsistências Contábeis": the session's accounting inconsistencies as
// the server recorded them after a failure of its online accounting, with
// "&Imprime" to print them. Created by the error window for one error only
// (its list query open at once), shown when the list has rows, released
// afterwards.
class TF_ProcessarContabilizacaoInconsistencia : public ui::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // The list, ordered by date and kind.
    db::Query *Q_Inconsistencia = nullptr;
    // The report's heading: the current company's name, and today to today.
    QString sEmpresaContabil;
    QString sPeriodoContabil;
    RelatorioInconsistencias Relatorio;

    // Prints the list on the workstation's default printer, without preview;
    // with no printer installed, says so and prints nothing.
    void B_ImprimeClick();

private:
    void FormCreate();
    void RelatorioBeforePrint();

    std::unique_ptr<Ui::TF_ProcessarContabilizacaoInconsistencia> m_ui;
};

} // namespace orbex::errors
