/*
 * Sets up a word search that can confirm a lone row by itself: the constructor gives the base its
 * widgets, operators and switches, and Open forwards to openSearch with a starting sort and a
 * parameter binder.
 */
#include "lookup/dialogs/TF_PesquisaGlobal5.h"

#include "ui_TF_PesquisaGlobal5.h"

namespace orbex::lookup {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : WordSearchDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal5>())
{
    ui->setupUi(this);
    // DefaultOperator counts along this list, so 1 is "Iniciado" and 3 "Contendo"; reordering it
    // would change what callers' numbers select.
    attach({ui->DBGrid1, ui->Panel1, ui->Word_Search, ui->B_OK, ui->B_Cancela, ui->B_Localiza, ui->B_Tabela,
            ui->Localizar1, ui->OK1, ui->Cancela1, ui->Localizar2, {}},
           {ui->ComboBox1, ui->ComboBox2, ui->RadioMaiuscula, ui->RadioMinuscula, ui->RadioIdentico},
           {{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"), QStringLiteral("="),
             QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
             QStringLiteral("<>")},
            /*autoOk*/ true,
            /*searchNeedsText*/ true});
}

// Defined here, where the Ui class is complete, because unique_ptr must be able to delete it.
TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField,
                                  const std::function<void(db::Query &)> &Bind)
{
    return openSearch(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, Bind);
}

} // namespace orbex::lookup
