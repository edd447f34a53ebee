#pragma once

// Spreadsheet files read back for the export tests: .xls through freexl (and
// the workbook stream's FONT/FORMAT/XF records for formats), .xlsx by opening
// the zip with libgsf and reading its XML parts.

#include "ui/export/SheetSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <ostream>

// Lets GoogleTest print texts readably.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.left(80).toStdString() << '"'; }

namespace orbex::test {

struct ReadCell {
    // "int", "double", "date", "datetime", "text"; empty for no cell.
    QString kind;
    QString value;     // text as stored; numbers in C notation; dates "yyyy-MM-dd[ hh:mm:ss]"
    QString format;    // the cell's number format ("" for General)
    bool bold = false;
    bool operator==(const ReadCell &) const = default;
};
void PrintTo(const ReadCell &cell, std::ostream *os);

struct ReadSheet {
    QString name;
    int rows = 0;
    int columns = 0;
    QList<QList<ReadCell>> cells;   // rows x columns
    ReadCell at(int row, int column) const { return cells.value(row).value(column); }
};

QList<ReadSheet> readXls(const QString &path);
QList<ReadSheet> readXlsx(const QString &path);

// Every distinct text of the file, in the order first written: for .xls the
// shared string table decoded from its records (freexl reads no string that
// runs over more than two records), for .xlsx the texts of the cells.
QStringList xlsTexts(const QString &path);
QStringList xlsxTexts(const QString &path);

// One part of a zip file ("xl/worksheets/sheet1.xml"); empty when absent.
QByteArray zipPart(const QString &path, const QString &part);

inline ui::SheetColumn column(const QString &caption, db::FieldType type, const QString &format = {}, int width = 80)
{
    return {caption, type, format, width};
}

// A sheet of the test's own: columns and rows of values.
class TableSheet : public ui::SheetSource {
public:
    QList<ui::SheetColumn> columns;
    QList<QVariantList> rows;

    int columnCount() const override { return int(columns.size()); }
    int rowCount() const override { return int(rows.size()); }
    ui::SheetColumn column(int column) const override { return columns[column]; }
    QVariant value(int row, int column) const override { return rows[row].value(column); }
};

} // namespace orbex::test
