#include "ui/widgets/NumEdit.h"

#include "ui/NumberFormat.h"

#include <QFocusEvent>
#include <QValidator>

namespace orbex::ui {

namespace {

// Digits, a leading minus and, with decimals, one separator followed by at
// most that many digits. Every partial text of that shape is acceptable: an
// empty field means 0 (or "all" in a code field).
class NumEditValidator : public QValidator {
public:
    explicit NumEditValidator(NumEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        const QString separator = notation().decimalPoint();
        qsizetype i = input.startsWith(QLatin1Char('-')) ? 1 : 0;
        while (i < input.size() && isDigit(input[i]))
            ++i;
        if (i < input.size() && m_edit->Decimals() > 0 && QStringView(input).mid(i).startsWith(separator)) {
            i += separator.size();
            int decimals = 0;
            while (i < input.size() && isDigit(input[i]) && decimals < m_edit->Decimals()) {
                ++i;
                ++decimals;
            }
        }
        return i == input.size() ? Acceptable : Invalid;
    }

private:
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    NumEdit *m_edit;
};

} // namespace

NumEdit::NumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumEditValidator(this));
}

double NumEdit::Value() const
{
    bool ok = false;
    const double value = notation().toDouble(text().trimmed(), &ok);   // accepts the group separators shown
    return ok ? value : 0.0;
}

void NumEdit::setValue(double value) { setText(formatted(value, m_showSeparator && !hasFocus())); }

void NumEdit::setDecimals(int decimals) { m_decimals = qMax(0, decimals); }

void NumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    showGrouped(show && !hasFocus());
}

QString NumEdit::formatted(double value, bool grouped) const
{
    return formatNumber(value, NumberFormat{grouped, m_decimals, {}});
}

// Re-shows the value in the other form; a text that is not a number (empty,
// a lone minus) stays as it is.
void NumEdit::showGrouped(bool grouped)
{
    bool ok = false;
    const double value = notation().toDouble(text().trimmed(), &ok);
    if (ok)
        setText(formatted(value, grouped));
}

void NumEdit::focusInEvent(QFocusEvent *event)
{
    if (m_showSeparator)
        showGrouped(false);   // before the base selects the text
    QLineEdit::focusInEvent(event);
}

void NumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The edit's own context menu takes the focus only for a moment.
    if (m_showSeparator && event->reason() != Qt::PopupFocusReason)
        showGrouped(true);
}

qint64 NumEdit::wholeCode(double value)
{
    constexpr double limit = 9.0e18;
    return value >= limit ? qint64(limit) : value <= -limit ? -qint64(limit) : qint64(value);
}

} // namespace orbex::ui
