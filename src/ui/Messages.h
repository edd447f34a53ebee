#pragma once

// The module's message service: every warning, confirmation, error and
// information a window shows goes through these functions. Outside tests
// they show the standard message box (buttons "OK", or "&Sim" and "&Não");
// tests install a scripted double (ui/ScriptedMessages.h).

#include <QString>

namespace orbex::ui {

enum class MessageKind { Warning, Confirmation, Error, Information };

class MessageService {
public:
    virtual ~MessageService() = default;
    // A message with the OK button.
    virtual void show(MessageKind kind, const QString &text) = 0;
    // A question with "&Sim" and "&Não"; true for "&Sim".
    virtual bool ask(const QString &text) = 0;
};

void warning(const QString &text);
void error(const QString &text);
void information(const QString &text);
bool confirmation(const QString &text);

// Installs a service; null restores the message boxes. Returns the previous one.
MessageService *setMessageService(MessageService *service);

} // namespace orbex::ui
