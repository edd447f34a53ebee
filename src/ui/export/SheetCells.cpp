/*
 * Turns column values into typed cells and supplies the layout and error texts that go with them.
 * toCell drops nulls, settles the type, from the value itself when the column has none, and passes
 * it to one helper per kind; the number and date helpers fall back to textCell when a value does
 * not convert. The other functions work out captions, patterns, widths and the division of rows
 * into sheets, and keep no state between calls.
 */
#include "ui/export/SheetCells.h"

#include "ui/NumberFormat.h"

#include <QDateTime>
#include <QDir>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace orbex::ui::sheet {

namespace {

// Serial day 1 of the spreadsheets is 1900-01-01, but they count a 29 February
// 1900 that never was: from March 1900 on, day 0 is 1899-12-30.
const QDate kFirstDate(1900, 3, 1);
const QDate kLastDate(9999, 12, 31);

// By the 1899-12-30 count, 1900-03-01 is 61, as in the spreadsheet. The day before would be 60,
// which the spreadsheet shows as its invented 29 February, so earlier dates are refused.
bool fitsSerial(QDate date) { return date >= kFirstDate && date <= kLastDate; }

Cell textCell(const QString &text)
{
    if (text.isEmpty())
        return {};
    return {CellKind::Text, 0, fitText(text)};
}

Cell numberCell(const QVariant &value)
{
    bool ok = false;
    // A string value is parsed with a decimal point: "12.5" becomes a number, while "12,5" fails
    // and is kept as text.
    const double number = value.toDouble(&ok);
    if (!ok)
        return textCell(value.toString());
    if (!std::isfinite(number))
        return {};
    return {CellKind::Number, number, {}};
}

Cell dateCell(const QVariant &value)
{
    // A value that is no date keeps its own text; a real date out of range is written out instead,
    // such as "31/12/1899".
    const QDate date = value.toDate();
    if (!date.isValid())
        return textCell(value.toString());
    if (!fitsSerial(date))
        return textCell(date.toString(QStringLiteral("dd/MM/yyyy")));
    return {CellKind::Date, db::dateNumber(date), {}};
}

Cell dateTimeCell(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    if (!moment.isValid())
        return textCell(value.toString());
    // From the wall-clock date and time as shown, not from an instant: a
    // spreadsheet has no time zones.
    const QDate date = moment.date();
    if (!fitsSerial(date))
        return textCell(moment.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    return {CellKind::DateTime, db::dateNumber(moment), {}};
}

// An expression the engine did not type carries its own.
db::FieldType typeOfValue(const QVariant &value)
{
    // Integers may be reported as Float because toCell treats both alike. A bool falls to the
    // default and becomes the text "true" or "false".
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return db::FieldType::Float;
    case QMetaType::QDate:
        return db::FieldType::Date;
    case QMetaType::QDateTime:
        return db::FieldType::DateTime;
    default:
        return db::FieldType::String;
    }
}

} // namespace

Cell toCell(db::FieldType type, const QVariant &value)
{
    // Comes before any conversion: a null of a numeric type would convert to 0 and show as a real
    // zero.
    if (value.isNull())
        return {};
    if (type == db::FieldType::Unknown)
        type = typeOfValue(value);
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return numberCell(value);
    case db::FieldType::Date:
        return dateCell(value);
    case db::FieldType::DateTime:
        return dateTimeCell(value);
    default:
        return textCell(value.toString());
    }
}

QList<SheetColumn> columnsOf(const SheetSource &source)
{
    QList<SheetColumn> columns;
    for (int c = 0; c < source.columnCount(); ++c)
        columns << source.column(c);
    return columns;
}

QStringList captionsOf(const QList<SheetColumn> &columns)
{
    QStringList captions;
    for (const SheetColumn &column : columns)
        captions << fitText(column.caption);
    return captions;
}

QString fitText(const QString &text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    // If unit 32766, the last one kept, is the first half of a surrogate pair, the cut moves back
    // one and leaves 32766 units.
    qsizetype length = kMaxTextLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString datePattern() { return QStringLiteral("dd/mm/yyyy"); }

QString dateTimePattern() { return QStringLiteral("dd/mm/yyyy hh:mm:ss"); }

QString numberPattern(const SheetColumn &column)
{
    if (column.numberFormat.isEmpty())
        return {};
    // The column's format is in the grid's notation, so it is parsed and rewritten in the
    // spreadsheet's.
    return NumberFormat::parse(column.numberFormat).spreadsheetPattern();
}

double widthInCharacters(int pixels)
{
    // 75 pixels give (75 - 5) / 7 = 10 characters. Without this test a column narrower than its
    // padding would get a negative width.
    if (pixels <= 5)
        return 0;
    return (pixels - 5) / 7.0;
}

std::vector<SheetPart> splitRows(int rows, int maxRowsPerSheet)
{
    // One row of each sheet goes to the header, so maxRowsPerSheet must be at least 2; with 1 the
    // loop would never advance.
    const int perSheet = maxRowsPerSheet - 1;
    std::vector<SheetPart> parts;
    int first = 0;
    // Ten rows with a maximum of 5 give {0, 4}, {4, 4} and {8, 2}. The body runs before the test,
    // so zero rows still give one part, {0, 0}, for a sheet with only its header.
    do {
        const int count = std::min(perSheet, rows - first);
        parts.push_back({first, count});
        first += count;
    } while (first < rows);
    return parts;
}

QString sheetName(int index) { return QStringLiteral("Planilha%1").arg(index + 1); }

// Takes the error as an argument because errno may change in any later call; a caller that cleans
// up first must save it.
QString diskReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("não há espaço no disco (ou a cota do usuário se esgotou); libere espaço e exporte "
                              "novamente");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("não há permissão de gravação na pasta ou no arquivo; escolha outra pasta");
    default:
        return QStringLiteral("o disco recusou a gravação (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

std::runtime_error writeFailure(const QString &path, const QString &reason)
{
    // The exception is returned, not thrown, so the throw stands at the point of failure. Its text
    // is UTF-8.
    return std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(path), reason)
                                  .toStdString());
}

} // namespace orbex::ui::sheet
