#pragma once

#include "lookup/dialogs/WordSearchDialog.h"

#include <memory>

namespace Ui { class TF_PesquisaGlobal5; }

namespace orbex::lookup {

// The code search of the quality-control windows: the caller's statement as a
// pick list, narrowed by one column with an operator, re-sorted by a title
// click. A search that finds a single row confirms it at once.
class TF_PesquisaGlobal5 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows the rows of `SQL` (a complete SELECT) and returns column
    // `ResultField` (from 1) of the row the user confirms; null when the user
    // cancels or confirms an empty list. `DefaultField` (from 1) is the column
    // preselected for searching, `DefaultOperator` (from 1) the operator
    // ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"),
    // `OrderField` a column to sort by at the start (or empty), `Bind` sets
    // the values of the statement's parameters (every value a user typed is
    // one). Errors of the statement surface here, before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField, const std::function<void(db::Query &)> &Bind = {});

private:
    std::unique_ptr<Ui::TF_PesquisaGlobal5> ui;
};

// The module-wide instance (lookup/dialogs/SearchDialogs.h); throws
// std::logic_error before createSearchDialogs.
TF_PesquisaGlobal5 *F_PesquisaGlobal5();

} // namespace orbex::lookup
