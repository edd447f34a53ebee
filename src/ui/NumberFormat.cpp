/*
 * Reduces a pattern to prefix, grouping and decimals, from which it writes either a localized
 * number or a spreadsheet pattern.
 */
#include "ui/NumberFormat.h"

namespace orbex::ui {

const QLocale &notation()
{
    static const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    return portuguese;
}

NumberFormat NumberFormat::parse(const QString &pattern)
{
    NumberFormat format;
    qsizetype start = 0;
    // The prefix ends at the first pattern character: "Total:,0" stops at index 6, leaving
    // "Total:".
    while (start < pattern.size() && !QStringLiteral("#0,.").contains(pattern[start]))
        ++start;
    format.prefix = pattern.left(start);
    format.grouped = pattern.contains(QLatin1Char(','));
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    // Counting stops at the first character other than '0' or '#': ",0.000" gives 3, and a pattern
    // without '.' keeps 0.
    if (point >= 0) {
        for (qsizetype i = point + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
            ++format.decimals;
    }
    return format;
}

QString NumberFormat::spreadsheetPattern() const
{
    QString pattern = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    // Quoted so that a spreadsheet takes the prefix literally, with inner quotes doubled:
    // "Total:,0.00" becomes "Total:"#,##0.00.
    if (!prefix.isEmpty())
        pattern = QLatin1Char('"') + QString(prefix).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') + pattern;
    return pattern;
}

QString formatNumber(double value, NumberFormat format, const QLocale &locale)
{
    QLocale shown = locale;
    shown.setNumberOptions(format.grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // The prefix precedes the sign: -5 with "Total:,0" reads "Total:-5".
    return format.prefix + shown.toString(value, 'f', format.decimals);
}

QString formatNumber(double value, const QString &pattern, const QLocale &locale)
{
    return formatNumber(value, NumberFormat::parse(pattern), locale);
}

} // namespace orbex::ui
