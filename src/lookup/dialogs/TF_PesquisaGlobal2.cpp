/*
 * Sets up one variant of the shared word search: the constructor hands its widgets, operators and
 * two switches to the base, and Open passes the call on to openSearch.
 */
#include "lookup/dialogs/TF_PesquisaGlobal2.h"

#include "ui_TF_PesquisaGlobal2.h"

namespace orbex::lookup {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : WordSearchDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal2>())
{
    ui->setupUi(this);
    // attach follows setupUi, which creates these widgets. The operators' order gives
    // DefaultOperator its meaning: 1 is "Contendo", 4 is "=".
    attach({ui->DBGrid1, ui->Panel1, ui->Word_Search, ui->B_OK, ui->B_Cancela, ui->B_Pesquisa, ui->B_Tabela,
            ui->Pesquisar1, ui->OK1, ui->Cancela1, ui->Pesquisar2, {}},
           {ui->ComboBox1, ui->ComboBox2, ui->RadioMaiuscula, ui->RadioMinuscula, ui->RadioIdentico},
           {{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
             QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
             QStringLiteral("<>")},
            /*autoOk*/ false,
            /*searchNeedsText*/ false});
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // The empty last argument is the sort field, so the list starts unsorted by the dialog.
    return openSearch(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

} // namespace orbex::lookup
