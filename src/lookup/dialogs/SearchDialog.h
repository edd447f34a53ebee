#pragma once

// The frame every search dialog shares: a Query shown in a DataGrid, the
// buttons OK, Cancela and the search, the menus that carry the keys (F3
// searches, Esc cancels, Enter confirms - but in the search field, where it
// searches and then moves to the grid), a double click that confirms and a
// ROWID column that never shows. A plain QDialog (caption "Pesquisa "), not
// the module's base window.

#include "db/Query.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;

namespace orbex::ui { class DataGrid; }

namespace orbex::lookup {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    ~SearchDialog() override;

    // The rows shown.
    db::Query Query{QStringLiteral("Data_Base")};

protected:
    struct Frame {
        ui::DataGrid *grid;                 // DBGrid1
        QWidget *searchBar;                 // Panel1
        QLineEdit *word;                    // Word_Search
        QAbstractButton *ok, *cancel, *search, *table;
        QAction *searchAction;              // PopupMenu1: search (F3)
        QAction *okAction;                  // PopupMenu1: OK (Enter)
        QAction *cancelAction;              // PopupMenu1: Cancela (Esc)
        QAction *searchFieldAction;         // PopupMenu2: search (Enter in the search field)
        QList<QWidget *> confirmWith;       // the controls besides the grid where Enter confirms
    };

    explicit SearchDialog(QWidget *parent = nullptr);
    // Wires the variant's widgets; called once from its constructor, after setupUi.
    void attachFrame(const Frame &frame);
    const Frame &frame() const { return f; }

    // Shows or hides the search bar, its button and its menu items.
    void showSearchBar(bool shown);
    bool searchBarShown() const { return m_searchBarShown; }

    // The variant's search and title click.
    virtual void search() = 0;
    virtual void titleClick(int column) = 0;
    // A double click on a query row, before it confirms.
    virtual void rowDoubleClicked(int row) { Q_UNUSED(row); }

    void showEvent(QShowEvent *event) override;

private:
    void searchFieldEnter();

    Frame f{};
    QMenu *m_popupForm = nullptr;           // PopupMenu1
    QMenu *m_popupField = nullptr;          // PopupMenu2
    bool m_searchBarShown = false;
};

} // namespace orbex::lookup
