#include "lookup/dialogs/SearchDialog.h"

#include "lookup/dialogs/SearchGrid.h"
#include "ui/Guard.h"
#include "ui/NumberFormat.h"
#include "ui/SilentAbort.h"
#include "ui/grid/DataGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace orbex::lookup {

SearchDialog::SearchDialog(QWidget *parent) : QDialog(parent) { setLocale(ui::notation()); }

SearchDialog::~SearchDialog() = default;

void SearchDialog::attachFrame(const Frame &frame)
{
    f = frame;
    using ui::guarded;

    f.grid->setQuery(&Query);
    f.grid->setClientSort(false);
    f.table->setVisible(false);
    f.ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    f.cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    f.search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QAbstractButton *button : {f.ok, f.cancel, f.search, f.table})
        button->setFocusPolicy(Qt::NoFocus);

    // Enter confirms in every control but the search field, where it
    // searches: the two Enter shortcuts never compete for one control.
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    f.okAction->setShortcuts(enter);
    f.okAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    f.grid->addAction(f.okAction);
    for (QWidget *control : std::as_const(f.confirmWith))
        control->addAction(f.okAction);
    f.searchFieldAction->setShortcuts(enter);
    f.searchFieldAction->setShortcutContext(Qt::WidgetShortcut);
    f.word->addAction(f.searchFieldAction);
    f.searchAction->setShortcut(QKeySequence(Qt::Key_F3));
    f.cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(f.searchAction);
    addAction(f.cancelAction);

    m_popupForm = new QMenu(this);
    m_popupForm->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupForm->addActions({f.searchAction, f.okAction, f.cancelAction});
    m_popupField = new QMenu(this);
    m_popupField->setObjectName(QStringLiteral("PopupMenu2"));
    m_popupField->addAction(f.searchFieldAction);
    for (QWidget *owner : std::initializer_list<QWidget *>{this, f.grid, f.word}) {
        QMenu *menu = owner == f.word ? m_popupField : m_popupForm;
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this,
                guarded(this, [menu, owner](const QPoint &pos) { menu->popup(owner->mapToGlobal(pos)); }));
    }

    connect(f.ok, &QAbstractButton::clicked, this, guarded(this, [this] { accept(); }));
    connect(f.cancel, &QAbstractButton::clicked, this, guarded(this, [this] { reject(); }));
    connect(f.search, &QAbstractButton::clicked, this, guarded(this, [this] { search(); }));
    connect(f.okAction, &QAction::triggered, this, guarded(this, [this] { f.ok->click(); }));
    connect(f.cancelAction, &QAction::triggered, this, guarded(this, [this] { f.cancel->click(); }));
    connect(f.searchAction, &QAction::triggered, this, guarded(this, [this] { search(); }));
    connect(f.searchFieldAction, &QAction::triggered, this, guarded(this, &SearchDialog::searchFieldEnter));
    connect(f.grid, &ui::DataGrid::rowDoubleClicked, this, guarded(this, [this](int row) {
                rowDoubleClicked(row);
                f.ok->click();
            }));
    connect(f.grid, &ui::DataGrid::titleClicked, this, guarded(this, [this](int column) { titleClick(column); }));
    // After every opening, whoever opened the query.
    connect(&Query, &db::Query::afterOpen, this, guarded(this, [this] { hideRowIdColumns(*f.grid); }));
}

void SearchDialog::showSearchBar(bool shown)
{
    m_searchBarShown = shown;
    f.search->setVisible(shown);
    f.searchBar->setVisible(shown);
    f.searchAction->setEnabled(shown);
    f.searchFieldAction->setEnabled(shown);
}

void SearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_searchBarShown && f.word->isEnabled()) {
        f.word->setFocus();
        f.word->selectAll();
    } else {
        f.grid->setFocus();
    }
}

// Enter in the search field searches and hands the keys to the list, whatever
// the search found: Down moves the highlight and a further Enter chooses the
// row. A search of several rows ends its own action quietly once it has put
// the list on the first row; the focus still moves.
void SearchDialog::searchFieldEnter()
{
    try {
        search();
    } catch (const ui::SilentAbort &) {
    }
    if (isVisible())
        f.grid->setFocus();
}

} // namespace orbex::lookup
