#pragma once

#include "lookup/dialogs/WordSearchDialog.h"
#include "ui/grid/DataGrid.h"

#include <QColor>
#include <QVariant>
#include <memory>

namespace Ui { class TF_PesquisaGlobal5Report; }

namespace orbex::lookup {

// What a caller of the report search fills before every Open; Open resets
// it after every use (confirmed, cancelled or failed).
struct TParametrosPesquisa {
    QString Sql;                        // the caller's SELECT
    QVariant ResultField = 1;           // the column whose values are returned
    QVariant DefaultField = 2;          // column of the search bar preselected (from 1)
    QVariant DefaultOperator = 3;       // operator preselected (from 1): "Contendo"
    QString nomeCampoAtivo;             // the active-flag column, in capitals, or empty
    pgStyle Style = pgWordSearch;       // the dialog always shows its search bar
    bool utilizaMultiplasSelecao = false;
};

// The pick list of report filters: TF_PesquisaGlobal5's search over the
// caller's statement, plus
//  - multi-selection: the statement's first column SEL (0 or 1) is a tick
//    the user sets in the dialog's copy of the rows only, never written; the
//    bottom bar ticks, unticks or inverts every row and returns to the row
//    that was current; a double click ticks and confirms;
//  - an active flag: a column named by nomeCampoAtivo, or ATIVO when the
//    statement mentions that word, switches on the boxes "Ativos" and
//    "Inativos", which add its condition to every search, and paints the
//    inactive rows red. The column's name reaches the SQL text only as a
//    quoted identifier, and only when it is one of the statement's columns.
// The grid shows up to nine of the statement's columns besides SEL and the
// flag; with more than three they are sized to their contents, otherwise
// they share the grid's width. Selected rows show white on navy.
class TF_PesquisaGlobal5Report : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // Shows the statement of parametrosPesquisa and returns, on OK, the
    // chosen values as texts: with multi-selection the ticked rows' (or the
    // only row's, ticked or not), in the statement's order; without it the
    // current row's. Cancel, or any failure (not shown), returns no list.
    std::unique_ptr<QStringList> Open();

    // The first column's most data columns (besides SEL and the flag).
    static constexpr int ColunasDeDados = 9;
    // The colours of selected rows.
    static QColor corSelecao() { return QColor(10, 36, 106); }

    // The flag column found by the last Open (empty when none).
    QString campoAtivo() const { return m_campoAtivo; }

protected:
    void showEvent(QShowEvent *event) override;
    void search() override;
    void titleClick(int column) override;
    void rowDoubleClicked(int row) override;

private:
    enum class Marca { Todos, Nenhum, Inverte };

    void resetParametros();
    void montaColunas(bool multipla);
    QString condicaoAtivo() const;
    void localiza(bool primeira);
    void marca(Marca acao);
    ui::CellColors coresDaLinha(int row, bool selected) const;

    std::unique_ptr<Ui::TF_PesquisaGlobal5Report> ui;
    QStringList m_base;              // the dialog's lines before any search
    QString m_campoAtivo;            // the flag column, as the statement names it
    QString m_campoSel;              // SEL, as the statement names it
    bool m_multipla = false;
};

// The module-wide instance (lookup/dialogs/SearchDialogs.h); throws
// std::logic_error before createSearchDialogs.
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report();

} // namespace orbex::lookup
