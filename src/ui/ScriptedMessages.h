#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QQueue>

namespace orbex::ui {

// The message service of tests: records every message and answers every
// question from a script, in order. Installed while it lives.
class ScriptedMessages : public MessageService {
public:
    struct Message {
        MessageKind kind;
        QString text;
        bool operator==(const Message &) const = default;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // The answers to the next questions, in order.
    void answer(bool yes) { m_answers.enqueue(yes); }

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    // Questions asked when no answer was left (answered "&Não").
    int unanswered() const { return m_unanswered; }
    void clear() { m_messages.clear(); }

    void show(MessageKind kind, const QString &text) override;
    bool ask(const QString &text) override;

private:
    MessageService *m_previous = nullptr;
    QList<Message> m_messages;
    QQueue<bool> m_answers;
    int m_unanswered = 0;
};

} // namespace orbex::ui
