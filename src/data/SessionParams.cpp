/*
 * Reads typed settings out of "KEY=value" lines in layers: sessionParam finds the text,
 * sessionNumber converts it, and the language and company readers add their defaults. Bad input
 * ends in a default, not an exception.
 */
#include "data/SessionParams.h"

#include <cmath>
#include <limits>

namespace orbex {

std::optional<QString> sessionParam(const QStringList &params, const QString &key)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return std::nullopt;
}

std::optional<double> sessionNumber(const QStringList &params, const QString &key)
{
    const std::optional<QString> text = sessionParam(params, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);   // C locale, whatever the workstation's
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int sessionLanguage(const QStringList &params)
{
    const std::optional<double> value = sessionNumber(params, QStringLiteral("LANGUAGE"));
    // The range is checked before the cast, which is undefined for values an int cannot hold.
    // "2.0" gives 2, "2.5" gives 1.
    if (!value || *value != std::trunc(*value) || std::abs(*value) > std::numeric_limits<int>::max())
        return 1;
    return static_cast<int>(*value);
}

double sessionDefaultCompany(const QStringList &params)
{
    return sessionNumber(params, QStringLiteral("DEFAULT COMPANY")).value_or(1.0);
}

} // namespace orbex
