#include "ui/widgets/ExitCheck.h"

#include "ui/Guard.h"

#include <QApplication>
#include <QPointer>

namespace orbex::ui {

namespace {

// Set while a check runs or puts the focus back.
bool &checking()
{
    static bool value = false;
    return value;
}

// The field's handler, kept as a child of the field so that both go together.
class ExitCheck : public QObject {
    Q_OBJECT
public:
    ExitCheck(QWidget *field, ExitHandler handler) : QObject(field), m_field(field), m_handler(std::move(handler))
    {
        connect(qApp, &QApplication::focusChanged, this, &ExitCheck::focusChanged);
    }

    void setHandler(ExitHandler handler) { m_handler = std::move(handler); }

private:
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (old != m_field || !now || now->window() != m_field->window() || checking())
            return;
        checking() = true;
        bool passed = false;
        const ExitHandler handler = m_handler;   // a copy: the handler may replace itself
        QPointer<QWidget> field = m_field;
        QPointer<QWidget> target = now;
        guard(field, [&] {
            handler();
            passed = true;
        });
        if (!passed && field) {
            // The window's focus child, not the application's: after a
            // message box the window may not be active again yet.
            QWidget *focusChild = field->window()->focusWidget();
            if (!focusChild || focusChild == target || focusChild == field)
                field->setFocus(Qt::OtherFocusReason);
        }
        checking() = false;
    }

    QWidget *m_field;
    ExitHandler m_handler;
};

} // namespace

void onExit(QWidget *field, ExitHandler handler)
{
    auto *check = field->findChild<ExitCheck *>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler) {
        delete check;
        return;
    }
    if (check)
        check->setHandler(std::move(handler));
    else
        new ExitCheck(field, std::move(handler));
}

} // namespace orbex::ui

#include "ExitCheck.moc"
