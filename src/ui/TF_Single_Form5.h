#pragma once

#include "ui/TF_Global_Form5.h"

#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QTableView;
class QToolButton;
namespace Ui { class TF_Single_Form5; }

namespace orbex::ui {

// The base of the quality-control and label-inquiry windows: sizeable, the
// exit button B_Sair first on the toolbar, Esc (Sair1 of the context menu
// PopupMenu3) clicks it, and the window sees every key before its controls
// for the Enter rule:
//  - in a memo (QPlainTextEdit, QTextEdit) Enter starts a new line;
//  - in a classic grid (a QTableView) Enter moves the current column one to
//    the right, wrapping to the first, and the grid still gets the key;
//  - anywhere else Enter moves the focus on, as Tab, and is swallowed.
// A grid that wants the "anywhere else" rule sets the property
// enterMovesFocus to true.
//
// Closing follows QDialog: a modal window ends with Rejected, a modeless one
// is hidden. A derived window's constructor is its creation handler: the
// base's (FormCreate) has run by then.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    static constexpr const char *EnterMovesFocus = "enterMovesFocus";

protected:
    QToolButton *B_Sair() const;
    // The exit button after the window's own buttons (a dialog whose toolbar
    // reads Novo, Grava..., Sair).
    void sairPorUltimo();
    QMenu *PopupMenu3() const { return m_popup; }
    QAction *Sair1() const;

    // Creation: processes the events pending in the application's queue.
    void FormCreate();
    virtual void B_SairClick();   // closes the window
    void Sair1Click();            // clicks B_Sair, so both do what the button does
    // Sees every key pressed in the window before its control does; true
    // swallows it. The base applies the Enter rule; a window that handles
    // more keys calls it for the rest.
    virtual bool FormKeyPress(QKeyEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *classicGrid(QWidget *widget) const;
    bool insideClassicGrid(QWidget *widget) const;
    static void moveToNextColumn(QTableView *grid);

    std::unique_ptr<Ui::TF_Single_Form5> m_ui;
    QMenu *m_popup = nullptr;
};

} // namespace orbex::ui
