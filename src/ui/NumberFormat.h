#pragma once

// Number formats in the notation the windows use (",0", ",0.000",
// "###,###,##0.00", "##,###,##0.000"): a ',' anywhere asks for thousands
// separators, the digits after '.' give the decimals. Separators are those of
// the module's language (notation()), never the process environment's: 12.5
// with ",0.000" reads "12,500" and 1234 with ",0" reads "1.234" whatever LANG
// says. Text before the number part is written as it stands: "Total:,0" reads
// "Total:1.234".

#include <QLocale>
#include <QString>

namespace orbex::ui {

// The windows' notation: the module's language is Portuguese, so numbers read
// "1.234,567" and dates dd/mm/yyyy on every workstation. Every number a window
// shows, parses or exports, and every text sort, follows it; the base windows
// and the search dialogs carry it as their locale for Qt's own controls.
const QLocale &notation();

struct NumberFormat {
    bool grouped = false;
    int decimals = 0;
    // Text written before the number ("Total:" of "Total:,0").
    QString prefix;

    static NumberFormat parse(const QString &pattern);
    // The same format in a spreadsheet's notation ("#,##0.000"), separators
    // in the file's own (',' and '.') as spreadsheets expect.
    QString spreadsheetPattern() const;
};

QString formatNumber(double value, const QString &pattern, const QLocale &locale = notation());
QString formatNumber(double value, NumberFormat format, const QLocale &locale = notation());

} // namespace orbex::ui
