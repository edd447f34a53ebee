#pragma once

// What both spreadsheet writers share: how a value of a column becomes a
// cell, the cell formats, the column widths and how rows that exceed one
// sheet spread over several. The writers differ only in the file they write.

#include "ui/export/SheetSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace orbex::ui::sheet {

// Longest text a cell holds in either format; longer texts are cut.
inline constexpr int kMaxTextLength = 32767;

enum class CellKind { Empty, Number, Date, DateTime, Text };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;   // Number; Date and DateTime: serial days from 1899-12-30
    QString text;        // Text
};

// Numbers and dates become native cells; an empty text, a null and a number
// that is not finite become an empty cell. A date the spreadsheet cannot
// hold (before 1900-03-01 or after 9999) and a value that does not convert
// to the column's type are kept as text, so nothing is lost.
Cell toCell(db::FieldType type, const QVariant &value);

// The source's columns, and their captions as the header row shows them.
QList<SheetColumn> columnsOf(const SheetSource &source);
QStringList captionsOf(const QList<SheetColumn> &columns);

// The text cut to kMaxTextLength UTF-16 units, never inside a character.
QString fitText(const QString &text);

// Cell formats in the spreadsheet's notation; empty is the General format.
QString datePattern();       // "dd/mm/yyyy"
QString dateTimePattern();   // "dd/mm/yyyy hh:mm:ss"
QString numberPattern(const SheetColumn &column);

// A column's width in the character units of the spreadsheet's default font
// (7 pixels a digit and 5 of padding).
double widthInCharacters(int pixels);

// The sheets the rows go to: each holds the header and at most
// maxRowsPerSheet - 1 data rows. There is always at least one sheet.
struct SheetPart {
    int firstRow = 0;
    int rowCount = 0;
};
std::vector<SheetPart> splitRows(int rows, int maxRowsPerSheet);
QString sheetName(int index);   // "Planilha1", "Planilha2"...

// A writing failure for the user: the file's name and what went wrong.
std::runtime_error writeFailure(const QString &path, const QString &reason);
// Why the system refused a write (errno), in words a user can act on: a full
// disk, no permission, or the system's own reason.
QString diskReason(int error);

} // namespace orbex::ui::sheet
