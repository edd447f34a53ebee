#pragma once

// Reading the connection parameters the host leaves for the module
// ("KEY=value" lines, as LeParametrosSessao returns them).

#include <QStringList>
#include <optional>

namespace orbex {

// The text after the first '=' of the first line whose key matches (keys
// match without regard to case); nullopt when no line has that key.
std::optional<QString> sessionParam(const QStringList &params, const QString &key);
// The parameter as a number (blanks around it allowed, '.' as the decimal
// point); nullopt when absent or not a finite number.
std::optional<double> sessionNumber(const QStringList &params, const QString &key);

// "LANGUAGE": a whole number, 1 when absent or not a whole number.
int sessionLanguage(const QStringList &params);
// "DEFAULT COMPANY": the company set at a login of the module's own, 1 when
// absent or not a number.
double sessionDefaultCompany(const QStringList &params);

} // namespace orbex
