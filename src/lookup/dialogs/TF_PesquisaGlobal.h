#pragma once

#include "lookup/dialogs/SearchDialog.h"

#include <QVariant>
#include <QVariantList>
#include <memory>

namespace Ui { class TF_PesquisaGlobal; }

namespace orbex::lookup {

// The oldest code search. The caller fills Query's text - which, with the
// search bar, carries the parameter :WordSearch - and the fields ResultField
// and WordSearch, then calls Open. The search binds the typed text (a-z
// upper-cased, trimmed) wrapped for the chosen mode; a title click sorts with
// OrdenaGridPorColuna.
class TF_PesquisaGlobal : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;        // the column returned, from 1
    bool WordSearch = false;    // show the search bar
    // Every column of the row chosen by the last Open (empty when none was).
    QVariantList Results;

    // Shows the query's rows, every row at first, and returns column
    // ResultField of the row confirmed; null when the user cancels or
    // confirms an empty list. The query is closed when it returns.
    QVariant Open();
    // Column `index` (from 1) of the row chosen by the last Open; throws
    // std::out_of_range when there is no such column.
    QVariant GetResults(int index) const;

protected:
    void search() override;     // B_Pesquisa
    void titleClick(int column) override;

private:
    void bindWordSearch();

    std::unique_ptr<Ui::TF_PesquisaGlobal> ui;
};

TF_PesquisaGlobal *F_PesquisaGlobal();

} // namespace orbex::lookup
