#pragma once

#include <QDialog>
#include <memory>

class QAbstractButton;
class QLabel;
class QKeySequence;
namespace Ui { class TF_Global_Form5; }

namespace orbex::ui {

// The root of the module's ordinary windows: the white toolbar strip across
// the top (Panel_ToolBar with Panel_TopToolBar, ToolBar1 and Bevel_Panel)
// and the client area under it. A QDialog, so any window can be shown
// modally or not. Centred on the screen when first shown.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
    ~TF_Global_Form5() override;

    // The status area along the window's lower edge ("StatusArea"): what the
    // window did last, that the list may no longer show. Hidden while empty.
    void showStatus(const QString &text);
    QString statusText() const;

protected:
    // Where a derived window lays its controls.
    QWidget *clientArea() const;
    // Appends a button to ToolBar1 with the toolbar's look: flat, bold navy
    // caption, 70 by 26 at least, taking no focus (a speed button).
    void addToolBarButton(QAbstractButton *button);
    // A key that presses a button from anywhere in the window while the
    // button can be pressed; the button's hint names the key ("Localizar (F9)").
    void addButtonKey(QAbstractButton *button, const QKeySequence &key);

    // Lays a window's Designer form into the window: the buttons of its frame
    // "ToolBarButtons" go onto ToolBar1 in their order, the rest of the form
    // fills the client area, its window title becomes the caption and its
    // actions' shortcuts work anywhere in the window.
    template <class Form>
    void setupForm(Form &form)
    {
        auto *widget = new QWidget(this);
        form.setupUi(widget);
        adoptForm(widget);
    }
    void adoptForm(QWidget *form);

    // The root window keeps its size; TF_Single_Form5 makes it sizeable.
    void setSizeable(bool sizeable) { m_sizeable = sizeable; }

    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TF_Global_Form5> m_ui;
    QLabel *m_status = nullptr;
    bool m_sizeable = false;
    bool m_placed = false;
};

} // namespace orbex::ui
