#include "ui/widgets/DateEdit.h"

#include "ui/DateFormat.h"
#include "ui/Refuse.h"
#include "ui/widgets/ExitCheck.h"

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

// Reads the text by the positions of the format's parts, each part's digits
// with its blanks left out: a stray blank never moves a digit into the next
// part (" 3/ 2/2025" is the 3rd of February). A year takes four digits; a
// part without digits, or a day that does not exist, reads as invalid.
QDateTime readByParts(const QString &text, const QString &format)
{
    int parts[6] = {-1, -1, -1, 0, 0, 0};   // day, month, year, hour, minute, second
    for (qsizetype i = 0; i < format.size();) {
        const QChar letter = format[i];
        qsizetype end = i;
        while (end < format.size() && format[end] == letter)
            ++end;
        if (isFormatLetter(letter)) {
            QString digits;
            for (qsizetype k = i; k < end && k < text.size(); ++k)
                if (text[k].isDigit())
                    digits += text[k];
            const int slot = letter == QLatin1Char('d') ? 0 : letter == QLatin1Char('M') ? 1
                : letter == QLatin1Char('y') ? 2 : letter == QLatin1Char('h') ? 3 : letter == QLatin1Char('m') ? 4 : 5;
            if (digits.isEmpty() || (slot == 2 && digits.size() != 4))
                return {};
            parts[slot] = digits.toInt();
        }
        i = end;
    }
    const QDate date(parts[2], parts[1], parts[0]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : DateEdit(Date, parent) {}

DateEdit::DateEdit(Kind kind, QWidget *parent) : QLineEdit(parent)
{
    m_kind = kind;
    setInputMask(maskOf(format()));
    // A date that does not exist ("31/02/2025", half typed) never leaves the
    // field; one typed with a stray blank is shown as it was read.
    onExitOwnCheck(this, [this] {
        if (isBlank())
            return;
        const QDateTime read = dateTime();
        if (!read.isValid())
            refuse(QStringLiteral("Data inválida."), this);
        setDateTime(read);
    });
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
    return readByParts(text(), format());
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
