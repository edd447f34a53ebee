#pragma once

#include <QString>
#include <stdexcept>

namespace orbex {

// A plain error raised by the module's own routines ("Tipo de dado inválido!").
// what() carries the text as UTF-8; message() gives it back as shown.
class ModuleError : public std::runtime_error {
public:
    explicit ModuleError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace orbex
