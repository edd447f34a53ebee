#include "ui/widgets/DateEdit.h"

#include "ui/DateFormat.h"

namespace orbex::ui {

namespace {

const QString TimeFormat = QStringLiteral("hh:mm:ss");

bool isFormatLetter(QChar c) { return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y') || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s'); }

// Each letter of the format becomes an optional digit, the rest stays as a
// literal; the blank is a space.
QString maskOf(const QString &format)
{
    QString mask;
    for (QChar c : format)
        mask += isFormatLetter(c) ? QString(QLatin1Char('0')) : QString(c);
    return mask + QStringLiteral("; ");
}

QString blankOf(const QString &format)
{
    QString blank = format;
    for (QChar &c : blank)
        if (isFormatLetter(c))
            c = QLatin1Char(' ');
    return blank;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : DateEdit(Date, parent) {}

DateEdit::DateEdit(Kind kind, QWidget *parent) : QLineEdit(parent)
{
    m_kind = kind;
    setInputMask(maskOf(format()));
}

void DateEdit::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    setInputMask(maskOf(format()));
}

QString DateEdit::format() const
{
    return m_kind == Date ? shortDateFormat() : shortDateFormat() + QLatin1Char(' ') + TimeFormat;
}

QString DateEdit::blankText() const { return blankOf(format()); }

bool DateEdit::isBlank() const
{
    const QString shown = text();
    if (shown == blankText())
        return true;
    return m_kind == DateTime && shown == blankOf(shortDateFormat()) + QStringLiteral(" 00:00:00");
}

QDate DateEdit::date() const { return dateTime().date(); }

QDateTime DateEdit::dateTime() const
{
    if (isBlank())
        return {};
    if (m_kind == Date) {
        const QDate day = QDate::fromString(text(), shortDateFormat());
        return day.isValid() ? day.startOfDay() : QDateTime();
    }
    return QDateTime::fromString(text(), format());
}

void DateEdit::setDate(const QDate &date)
{
    setDateTime(date.isValid() ? date.startOfDay() : QDateTime());
}

void DateEdit::setDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        clear();
        return;
    }
    setText(dateTime.toString(format()));
}

} // namespace orbex::ui
