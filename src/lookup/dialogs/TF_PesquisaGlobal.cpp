/*
 * Runs a pick list over the statement the caller has put in Query and hands back one column of the
 * confirmed row, keeping the whole row for GetResults. Open and search both close the query, bind
 * the typed text and open it again. A title click leaves that cycle and has the statement itself
 * rewritten with a sort.
 */
#include "lookup/dialogs/TF_PesquisaGlobal.h"

#include "data/U_ORBEX.h"
#include "lookup/dialogs/SearchGrid.h"
#include "ui/WaitCursor.h"

#include "ui_TF_PesquisaGlobal.h"

#include <stdexcept>

namespace orbex::lookup {

namespace {

const QString WordSearchParam = QStringLiteral("WordSearch");

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : SearchDialog(parent), ui(std::make_unique<Ui::TF_PesquisaGlobal>())
{
    ui->setupUi(this);
    attachFrame({ui->DBGrid1, ui->Panel1, ui->Word_Search, ui->B_OK, ui->B_Cancela, ui->B_Pesquisa, ui->B_Tabela,
                 ui->Pesquisar1, ui->OK1, ui->Cancela1, ui->Pesquisar2,
                 {ui->RadioConteudo, ui->RadioIniciado, ui->RadioFinalizado}});
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    ui->Word_Search->clear();
    showSearchBar(WordSearch);
    ui->DBGrid1->clearFilters();
    Query.close();
    bindWordSearch();   // the empty text: every row
    Query.open();

    const bool confirmed = exec() == QDialog::Accepted;
    // Both reads come before Query.close(), since a closed query would give an empty row and a
    // null value.
    if (confirmed)
        Results = chosenRow(Query);
    const QVariant result = confirmed ? chosenValue(Query, ResultField) : QVariant();
    Query.close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Open empties Results at its start, so after a cancelled search every index throws.
    if (index < 1 || index > Results.size())
        throw std::out_of_range("GetResults: no column " + std::to_string(index));
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::bindWordSearch()
{
    // A statement listed without the search bar need not carry the parameter.
    db::Param *param = Query.findParam(WordSearchParam);
    if (!param && !WordSearch)
        return;
    if (!param)
        param = &Query.param(WordSearchParam);   // throws: the statement lacks it
    // Typing " abc " binds ABC% with RadioIniciado, %ABC with RadioFinalizado and %ABC% otherwise;
    // an empty text leaves just the wildcards.
    const QString value = UpperAscii(ui->Word_Search->text()).trimmed();
    const QString percent = QStringLiteral("%");
    if (ui->RadioIniciado->isChecked())
        param->setAsString(value + percent);
    else if (ui->RadioFinalizado->isChecked())
        param->setAsString(percent + value);
    else
        param->setAsString(percent + value + percent);
}

void TF_PesquisaGlobal::search()
{
    ui::WaitCursor wait;
    Query.close();
    bindWordSearch();
    Query.open();
}

void TF_PesquisaGlobal::titleClick(int column) { OrdenaGridPorColuna(*ui->DBGrid1, column); }

} // namespace orbex::lookup
