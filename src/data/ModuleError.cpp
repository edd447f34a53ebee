/*
 * Stores both text forms at construction, so neither accessor converts later.
 */
#include "data/ModuleError.h"

namespace orbex {

ModuleError::ModuleError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace orbex
