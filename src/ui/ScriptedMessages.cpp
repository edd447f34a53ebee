/*
 * Replaces the message boxes with a recorder that never waits for a user.
 */
#include "ui/ScriptedMessages.h"

#include <QStringList>

namespace orbex::ui {

// Instances may nest if destroyed in reverse order, each restoring the service it displaced.
ScriptedMessages::ScriptedMessages() { m_previous = setMessageService(this); }

ScriptedMessages::~ScriptedMessages() { setMessageService(m_previous); }

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const Message &message : m_messages)
        result << message.text;
    return result;
}

void ScriptedMessages::show(MessageKind kind, const QString &text) { m_messages.append({kind, text}); }

bool ScriptedMessages::ask(const QString &text)
{
    m_messages.append({MessageKind::Confirmation, text});
    // An exhausted script answers false and is counted, so a test can detect it.
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        return false;
    }
    return m_answers.dequeue();
}

} // namespace orbex::ui
