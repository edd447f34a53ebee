/*
 * Sends the four message functions to one replaceable service. Each call looks the service up
 * afresh, so a replacement takes effect from the next message on. With none installed, a message
 * box object built on first use serves instead; its boxes run modally, so a call returns only once
 * the user has closed the box.
 */
#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orbex::ui {

namespace {

// The standard message box over the window the user is working in.
class MessageBoxes : public MessageService {
public:
    void show(MessageKind kind, const QString &text) override
    {
        QMessageBox box(icon(kind), title(), text, QMessageBox::NoButton, owner());
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        box.exec();
    }

    bool ask(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, owner());
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // With yes as the default and no as the escape button, Enter gives true, while Esc or
        // closing the box gives false.
        box.setEscapeButton(no);
        box.exec();
        // exec() returns an opaque value for custom buttons, so the answer comes from comparing
        // the clicked button.
        return box.clickedButton() == yes;
    }

private:
    static QMessageBox::Icon icon(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Confirmation: return QMessageBox::Question;
        }
        return QMessageBox::NoIcon;
    }
    // The application's title, as the module's message boxes always had.
    static QString title() { return QGuiApplication::applicationDisplayName(); }
    static QWidget *owner()
    {
        // An open modal dialog goes first, so that the box appears over it; with no active window
        // either, the box has no parent.
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        return QApplication::activeWindow();
    }
};

MessageService &boxes()
{
    static MessageBoxes instance;
    return instance;
}

// Returned by reference so that setMessageService() can assign the pointer itself.
MessageService *&installed()
{
    static MessageService *service = nullptr;   // null: the message boxes
    return service;
}

MessageService &service() { return installed() ? *installed() : boxes(); }

} // namespace

void warning(const QString &text) { service().show(MessageKind::Warning, text); }
void error(const QString &text) { service().show(MessageKind::Error, text); }
void information(const QString &text) { service().show(MessageKind::Information, text); }
bool confirmation(const QString &text) { return service().ask(text); }

// The service is never deleted here: the caller keeps it alive while installed, and hands the
// returned pointer back to undo the change.
MessageService *setMessageService(MessageService *replacement)
{
    MessageService *previous = installed();
    installed() = replacement;
    return previous;
}

} // namespace orbex::ui
