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
    explicit ExitCheck(QWidget *field) : QObject(field), m_field(field)
    {
        connect(qApp, &QApplication::focusChanged, this, &ExitCheck::focusChanged);
    }

    void setHandler(ExitHandler handler) { m_handler = std::move(handler); }
    void setOwnCheck(ExitHandler check) { m_own = std::move(check); }
    bool empty() const { return !m_handler && !m_own; }

private:
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (old != m_field || !now || now->window() != m_field->window() || checking())
            return;
        checking() = true;
        bool passed = false;
        const ExitHandler own = m_own;           // copies: a handler may replace itself
        const ExitHandler handler = m_handler;
        QPointer<QWidget> field = m_field;
        QPointer<QWidget> target = now;
        guard(field, [&] {
            if (own)
                own();
            if (handler)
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
    ExitHandler m_own;
    ExitHandler m_handler;
};

ExitCheck *checkOf(QWidget *field, bool create)
{
    auto *check = field->findChild<ExitCheck *>(QString(), Qt::FindDirectChildrenOnly);
    if (!check && create)
        check = new ExitCheck(field);
    return check;
}

} // namespace

void onExit(QWidget *field, ExitHandler handler)
{
    ExitCheck *check = checkOf(field, bool(handler));
    if (!check)
        return;
    check->setHandler(std::move(handler));
    if (check->empty())
        delete check;
}

void onExitOwnCheck(QWidget *field, ExitHandler check)
{
    ExitCheck *exit = checkOf(field, bool(check));
    if (!exit)
        return;
    exit->setOwnCheck(std::move(check));
    if (exit->empty())
        delete exit;
}

} // namespace orbex::ui

#include "ExitCheck.moc"
