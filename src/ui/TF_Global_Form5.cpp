#include "ui/TF_Global_Form5.h"

#include "ui/FieldFace.h"
#include "ui/FocusOrder.h"
#include "ui/NumberFormat.h"
#include "ui/widgets/MemoLimit.h"
#include "ui_TF_Global_Form5.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

namespace orbex::ui {

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TF_Global_Form5>())
{
    m_ui->setupUi(this);
    // Qt's own controls of every window (spin boxes, calendars) in the module's notation.
    setLocale(notation());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QPalette white = m_ui->Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_ui->Panel_ToolBar->setPalette(white);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusArea"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setContentsMargins(4, 1, 4, 1);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->hide();
    layout()->addWidget(m_status);
}

void TF_Global_Form5::showStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

QString TF_Global_Form5::statusText() const { return m_status->text(); }

TF_Global_Form5::~TF_Global_Form5() = default;

QWidget *TF_Global_Form5::clientArea() const { return m_ui->ClientArea; }

void TF_Global_Form5::addToolBarButton(QAbstractButton *button)
{
    QLayout *bar = m_ui->ToolBar1->layout();
    button->setParent(m_ui->ToolBar1);
    static_cast<QBoxLayout *>(bar)->insertWidget(bar->count() - 1, button);   // before the closing spacer
    button->setMinimumSize(70, 26);
    // A box layout is no taller than its shortest fixed-height item: text-only
    // buttons must not cap the bar below the exit button's icon and caption.
    button->setSizePolicy(button->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    button->setFocusPolicy(Qt::NoFocus);
    // Navy and bold while it can be pressed; a disabled button must look so.
    button->setStyleSheet(QStringLiteral("QAbstractButton { color: navy; font-weight: bold; }"
                                         " QAbstractButton:disabled { color: %1; }")
                              .arg(QLatin1String(DisabledTextColour)));
    if (auto *tool = qobject_cast<QToolButton *>(button))
        tool->setAutoRaise(true);
}

void TF_Global_Form5::addButtonKey(QAbstractButton *button, const QKeySequence &key)
{
    auto *shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
    const QString hint = button->toolTip().trimmed();
    button->setToolTip((hint.isEmpty() ? QString(button->text()).remove(QLatin1Char('&')) : hint)
                       + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

void TF_Global_Form5::adoptForm(QWidget *form)
{
    // Every text field of every window takes only what its column can hold.
    limitTypedText(form);
    // Tab and Enter walk the form as it reads.
    followLayoutOrder(form);
    if (!form->windowTitle().isEmpty())
        setWindowTitle(form->windowTitle());

    if (auto *buttons = form->findChild<QWidget *>(QStringLiteral("ToolBarButtons"), Qt::FindDirectChildrenOnly)) {
        QList<QAbstractButton *> ordered;
        if (QLayout *layout = buttons->layout()) {
            for (int i = 0; i < layout->count(); ++i)
                if (auto *button = qobject_cast<QAbstractButton *>(layout->itemAt(i)->widget()))
                    ordered << button;
        }
        for (QAbstractButton *button : ordered)
            addToolBarButton(button);
        delete buttons;
    }

    for (QAction *action : form->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        addAction(action);

    if (form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        form->hide();   // only buttons and actions: nothing for the client area
        return;
    }
    const QSize formSize = form->size();
    m_ui->ClientArea->layout()->addWidget(form);
    resize(formSize.width(), m_ui->Panel_ToolBar->sizeHint().height() + formSize.height());
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        if (!m_sizeable)
            setFixedSize(size());
        if (QScreen *where = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(where->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace orbex::ui
