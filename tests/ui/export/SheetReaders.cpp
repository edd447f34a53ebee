/*
 * Reads exported .xls and .xlsx files back into sheets of cells with kind, value, format and bold,
 * so that tests can compare both formats with the same expectations. For .xlsx, XML parts are
 * taken from the zip archive, with styles and shared strings read before the sheets because cells
 * refer to them by index. For .xls, freexl gives the values while a separate pass over the
 * workbook stream gathers fonts, formats and strings; the two are joined by sheet, row and column.
 * Nothing is kept between calls: each reader opens the file by its path.
 */
#include "SheetReaders.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <stdexcept>

namespace orbex::test {

namespace {

// Deleter for libgsf objects, which are GObjects: it gives back one reference instead of deleting.
// Held through GsfPtr, that reference is also released when a reader throws.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GsfPtr = std::unique_ptr<T, Unref>;

// Reads from the current position to the end in pieces of at most 65536 bytes; 150000 bytes arrive
// as 65536, 65536 and 18928.
QByteArray readAll(GsfInput *input)
{
    QByteArray bytes;
    while (gsf_input_remaining(input) > 0) {
        const auto chunk = size_t(std::min<gsf_off_t>(gsf_input_remaining(input), 1 << 16));
        // With no buffer passed, libgsf returns memory of its own that the next read may reuse, so
        // the bytes are appended before the loop goes on.
        const guint8 *data = gsf_input_read(input, chunk, nullptr);
        if (!data)
            throw std::runtime_error("read error");
        bytes.append(reinterpret_cast<const char *>(data), qsizetype(chunk));
    }
    return bytes;
}

// Throws instead of returning null, so callers can use the result unchecked.
GsfPtr<GsfInput> openInput(const QString &path)
{
    GsfPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr));
    if (!input)
        throw std::runtime_error("cannot open " + path.toStdString());
    return input;
}

// An .xlsx stores dates as plain numbers, so the cell's format is what tells them apart. The hour
// is looked for first because "dd/mm/yyyy hh:mm:ss" contains "d" and "y" as well and would
// otherwise count as a date.
QString kindOfFormat(const QString &format, double value)
{
    const QString lower = format.toLower();
    if (lower.contains(QLatin1Char('h')))
        return QStringLiteral("datetime");
    if (lower.contains(QLatin1Char('d')) || lower.contains(QLatin1Char('y')))
        return QStringLiteral("date");
    // Decided by the value, not by the decimals shown: 7 under "#,##0.000" is "int", 12.5 is
    // "double".
    return value == std::floor(value) ? QStringLiteral("int") : QStringLiteral("double");
}

QString serialText(double serial, bool withTime)
{
    // The whole part of a serial counts days from this base and the fraction is the part of the
    // day: 45356.41666667 gives 2024-03-05 and, from 0.41666667 x 86400, second 36000, or
    // 10:00:00.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
    // Rounded, because a time such as 10:00 has no exact binary fraction and cutting it could lose
    // a second.
    const int seconds = int(std::lround((serial - std::floor(serial)) * 86400));
    if (!withTime)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

// Fifteen significant digits hide the binary noise of a double, and "g" adds no trailing zeros, so
// 1234.5 prints as "1234.5" from either file format.
QString numberText(double value) { return QString::number(value, 'g', 15); }

// --- .xls: the cells' formats from the workbook stream's own records

struct XlsStyles {
    QList<bool> boldFont;                  // by font index (4 skipped)
    // Holds the formats the file spells out, by index; looking up any other index gives an empty
    // string.
    QHash<int, QString> formats;           // custom formats
    QList<QPair<int, int>> xfs;            // font, format
    QList<QHash<QPair<int, int>, int>> cellXf;   // per sheet: (row, column) -> XF
    QStringList strings;                   // the shared string table
};

// Low byte first: the bytes 10 27 (hex) give 0x2710, or 10000. The casts to uchar keep bytes above
// 0x7F from being sign-extended. Both bytes must lie inside `b`.
quint16 u16(const QByteArray &b, qsizetype at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }

// Goes through the workbook stream record by record, each a four-byte header (id and body size)
// followed by the body. Styles and cell references are taken on the way; the shared strings are
// collected first and decoded after the loop, since a string may run across records.
XlsStyles readXlsStyles(const QString &path)
{
    GsfPtr<GsfInput> input = openInput(path);
    GsfPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), nullptr));
    if (!ole)
        throw std::runtime_error("not an OLE2 file");
    GsfPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
    if (!stream)
        throw std::runtime_error("no Workbook stream");
    const QByteArray b = readAll(stream.get());
    XlsStyles styles;
    QByteArray sst;            // SST and CONTINUE bodies, each CONTINUE marked by its offset
    // Offsets into `sst`, not into the file: the record headers are dropped when the bodies are
    // joined, so the boundaries must be kept separately.
    QList<qsizetype> continues;
    bool inSst = false;
    // Goes on only while a whole header is left, so a few stray bytes at the end are not read as a
    // record.
    for (qsizetype at = 0; at + 4 <= b.size();) {
        const quint16 id = u16(b, at);
        const quint16 size = u16(b, at + 2);
        const QByteArray body = b.mid(at + 4, size);
        at += 4 + size;
        // A CONTINUE belongs to the string table only when it follows the table or another of its
        // CONTINUEs; any record in between ends the run.
        inSst = id == 0x00FC || (inSst && id == 0x003C);
        if (inSst) {
            if (id == 0x003C)
                continues << sst.size();
            sst += body;
        }
        // Opens a new map for a worksheet. Cell records do not name their sheet, so they go to the
        // map opened last, and the maps end up in the order of the sheets in the stream.
        if (id == 0x0809 && u16(body, 2) == 0x0010) {
            styles.cellXf.append(QHash<QPair<int, int>, int>());
        } else if (id == 0x0031) {
            // Font index 4 is skipped by the format. A placeholder goes in before the fifth font,
            // which thus lands at index 5, where the XFs look for it.
            if (styles.boldFont.size() == 4)
                styles.boldFont.append(false);
            // The field is the font's weight; 700 and above counts as bold.
            styles.boldFont.append(u16(body, 6) >= 700);
        } else if (id == 0x041E) {
            const int count = u16(body, 2);
            // The flag tells whether the text takes two bytes a character or one; `count` is in
            // characters, so the narrow branch can use it as a byte count.
            const bool wide = body[4] & 1;
            styles.formats[u16(body, 0)] = wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData() + 5), count)
                                                : QString::fromLatin1(body.mid(5, count));
        } else if (id == 0x00E0) {
            // The position in this list is the index by which cells refer to an XF, so each one
            // must be appended, in file order.
            styles.xfs.append({u16(body, 0), u16(body, 2)});
        } else if ((id == 0x00FD || id == 0x0203 || id == 0x027E) && !styles.cellXf.isEmpty()) {
            // The three kinds of cell record accepted here all begin with row, column and XF
            // index. The check for an open map is needed because last() must not be called on an
            // empty list.
            styles.cellXf.last()[{u16(body, 0), u16(body, 2)}] = u16(body, 4);
        }
    }
    // Strings: length, flags, characters; at a CONTINUE boundary inside the
    // characters a new flags byte says their width.
    qsizetype at = 8;
    // The table begins with two 32-bit counts, and the one at offset 4 says how many strings are
    // stored; the strings start at offset 8. A workbook without the table gives zero turns.
    for (quint32 i = 0, count = sst.isEmpty() ? 0 : quint32(u16(sst, 4) | u16(sst, 6) << 16); i < count; ++i) {
        while (!continues.isEmpty() && continues.first() <= at)
            continues.removeFirst();   // a string that starts a record: no flags byte
        int length = u16(sst, at);
        bool wide = sst[at + 2] & 1;
        // Two bytes of length and one of flags come before the characters.
        at += 3;
        QString text;
        // Each turn reads the part of the string held by one record. A string of 10 characters cut
        // after 4 takes two turns: 4 characters, then a new flags byte and the other 6, possibly
        // of another width.
        while (length > 0 && at < sst.size()) {
            if (!continues.isEmpty() && continues.first() == at) {
                continues.removeFirst();
                wide = sst[at++] & 1;
            }
            const qsizetype end = continues.isEmpty() ? sst.size() : continues.first();
            for (; length > 0 && at < end; --length) {
                // A one-byte character is the low half of its UTF-16 code, so it converts without
                // a table.
                text += wide ? QChar(u16(sst, at)) : QChar(uchar(sst[at]));
                at += wide ? 2 : 1;
            }
        }
        styles.strings << text;
    }
    return styles;
}

// Takes the kind and value from freexl, which already delivers dates and times as text. Format and
// bold are left for readXls to fill in. An empty cell, or a type not listed, stays a default
// ReadCell.
ReadCell xlsCell(const FreeXL_CellValue &value)
{
    ReadCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = QStringLiteral("int");
        cell.value = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = QStringLiteral("double");
        cell.value = numberText(value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.kind = QStringLiteral("text");
        cell.value = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
        cell.kind = QStringLiteral("date");
        cell.value = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATETIME:
        cell.kind = QStringLiteral("datetime");
        cell.value = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_TIME:
        cell.kind = QStringLiteral("time");
        cell.value = QString::fromUtf8(value.value.text_value);
        break;
    default:
        break;
    }
    return cell;
}

// --- .xlsx

struct XlsxStyles {
    // These ids are predefined by the file format, so a style may use them without a numFmt
    // element; those that the file does declare are added to the map or replace its entries.
    QHash<int, QString> formats{{0, {}}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
    QList<bool> boldFont;
    QList<QPair<int, int>> xfs;   // font, format
};

XlsxStyles readXlsxStyles(const QByteArray &xml)
{
    XlsxStyles styles;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto attr = r.attributes();
        // The same element names occur in several parts of the styles, so the last section entered
        // decides what counts. An "xf" under cellStyleXfs is left out; adding it would shift the
        // indexes that cells use for cellXfs.
        if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("numFmt"))
            styles.formats[attr.value(QLatin1String("numFmtId")).toInt()] = attr.value(QLatin1String("formatCode")).toString();
        else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
            styles.boldFont.append(false);
        else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
            styles.boldFont.last() = true;
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
            styles.xfs.append({attr.value(QLatin1String("fontId")).toInt(), attr.value(QLatin1String("numFmtId")).toInt()});
    }
    return styles;
}

// Each "si" element is one entry, found later by its position. Its text may be split over several
// "t" elements, one for each run of formatting, so these are joined: "Per" and "nil" become
// "Pernil".
QStringList readSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            strings.append(QString());
        else if (r.isStartElement() && r.name() == QLatin1String("t"))
            strings.last() += r.readElementText();
    }
    return strings;
}

// Turns a reference into zero-based (row, column), reading the letters as base 26 with A as 1. For
// "AB12", A gives 1, B gives 1 x 26 + 2 = 28, and the result is (11, 27). Letters must be
// capitals.
QPair<int, int> cellPosition(QStringView ref)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

ReadSheet readXlsxSheet(const QByteArray &xml, const XlsxStyles &styles, const QStringList &shared)
{
    ReadSheet sheet;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("dimension")) {
            // A range of a single cell has no colon; split() then returns one item, and last()
            // works for both forms.
            const QStringList range = r.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            const auto last = cellPosition(range.last());
            sheet.rows = last.first + 1;
            sheet.columns = last.second + 1;
            // Sizes the grid before any cell arrives, so the dimension element has to come first
            // and cover the cells. Positions without a cell element keep a default ReadCell.
            sheet.cells = QList<QList<ReadCell>>(sheet.rows, QList<ReadCell>(sheet.columns));
        } else if (r.name() == QLatin1String("c")) {
            const auto attr = r.attributes();
            const auto [row, column] = cellPosition(attr.value(QLatin1String("r")));
            const QString type = attr.value(QLatin1String("t")).toString();
            // A cell without a style attribute converts to 0 and so takes the first XF.
            const QPair<int, int> xf = styles.xfs.value(attr.value(QLatin1String("s")).toInt());
            ReadCell cell;
            cell.format = styles.formats.value(xf.second);
            cell.bold = styles.boldFont.value(xf.first);
            QString v, inlineText;
            // Consumes everything up to this cell's end tag, so the outer loop goes on with the
            // next cell and never sees the "v" and "t" elements.
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("v"))
                    v = r.readElementText();
                else if (r.isStartElement() && r.name() == QLatin1String("t"))
                    inlineText += r.readElementText();
            }
            if (type == QLatin1String("s")) {
                cell.kind = QStringLiteral("text");
                // For this type the cell holds an index into the shared strings, not the text
                // itself.
                cell.value = shared.value(v.toInt());
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                cell.kind = QStringLiteral("text");
                cell.value = type == QLatin1String("str") ? v : inlineText;
            } else {
                const double number = v.toDouble();
                cell.kind = kindOfFormat(cell.format, number);
                // Dates are turned into the same text form that the expected cells use, such as
                // "2024-03-05 10:00:00".
                if (cell.kind == QLatin1String("date") || cell.kind == QLatin1String("datetime"))
                    cell.value = serialText(number, cell.kind == QLatin1String("datetime"));
                else
                    cell.value = numberText(number);
            }
            sheet.cells[row][column] = cell;
        }
    }
    return sheet;
}

} // namespace

// GoogleTest finds this function by argument-dependent lookup and uses it to show cells in failure
// messages, so it must stay in ReadCell's namespace. Long values are cut to 60 characters.
void PrintTo(const ReadCell &cell, std::ostream *os)
{
    *os << '{' << cell.kind.toStdString() << " \"" << cell.value.left(60).toStdString() << "\" \""
        << cell.format.toStdString() << '"' << (cell.bold ? " bold" : "") << '}';
}

// Goes down the archive one folder at a time: "xl", then "worksheets", then "sheet1.xml". A part
// that is not there gives an empty array, while a file that is not a zip throws.
QByteArray zipPart(const QString &path, const QString &part)
{
    GsfPtr<GsfInput> input = openInput(path);
    GsfPtr<GsfInfile> zip(gsf_infile_zip_new(input.get(), nullptr));
    if (!zip)
        throw std::runtime_error("not a zip file: " + path.toStdString());
    GsfInput *node = GSF_INPUT(zip.get());
    std::vector<GsfPtr<GsfInput>> path_;   // each folder on the way stays open
    for (const QString &name : part.split(QLatin1Char('/'))) {
        GsfInput *child = gsf_infile_child_by_name(GSF_INFILE(node), name.toUtf8().constData());
        if (!child)
            return {};
        // Takes ownership of the child and keeps it until the part has been read, since `node` is
        // a bare pointer.
        path_.emplace_back(child);
        node = child;
    }
    return readAll(node);
}

QList<ReadSheet> readXlsx(const QString &path)
{
    const XlsxStyles styles = readXlsxStyles(zipPart(path, QStringLiteral("xl/styles.xml")));
    const QStringList shared = readSharedStrings(zipPart(path, QStringLiteral("xl/sharedStrings.xml")));
    QList<ReadSheet> sheets;
    QXmlStreamReader workbook(zipPart(path, QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
            // Pairs the names in workbook.xml with the parts by position: the first sheet listed
            // is read from sheet1.xml, the second from sheet2.xml.
            const QByteArray xml = zipPart(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets.size() + 1));
            ReadSheet sheet = readXlsxSheet(xml, styles, shared);
            sheet.name = workbook.attributes().value(QLatin1String("name")).toString();
            sheets.append(sheet);
        }
    }
    return sheets;
}

// Gives the stored table as it stands, in its own order, whereas xlsxTexts collects from the
// cells.
QStringList xlsTexts(const QString &path) { return readXlsStyles(path).strings; }

QStringList xlsxTexts(const QString &path)
{
    QStringList texts;
    for (const ReadSheet &sheet : readXlsx(path)) {
        for (const QList<ReadCell> &row : sheet.cells) {
            for (const ReadCell &cell : row) {
                // Keeps each text once, in the order in which it first appears, sheet by sheet and
                // row by row.
                if (cell.kind == QLatin1String("text") && !texts.contains(cell.value))
                    texts << cell.value;
            }
        }
    }
    return texts;
}

QList<ReadSheet> readXls(const QString &path)
{
    const XlsStyles styles = readXlsStyles(path);
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        throw std::runtime_error("freexl cannot open " + path.toStdString());
    }
    QList<ReadSheet> sheets;
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        ReadSheet sheet;
        const char *name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        sheet.name = QString::fromUtf8(name);
        freexl_select_active_worksheet(handle, s);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        sheet.rows = int(rows);
        sheet.columns = columns;
        for (unsigned int r = 0; r < rows; ++r) {
            QList<ReadCell> line;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    throw std::runtime_error("freexl cannot read a cell");
                ReadCell cell = xlsCell(value);
                // Joins the two passes: sheet `s` here must be the same sheet as map `s` there. A
                // cell with no recorded XF gets -1 and keeps an empty format and no bold.
                const int xf = styles.cellXf.value(s).value({int(r), int(c)}, -1);
                if (xf >= 0) {
                    // The XF leads to a font and a format index, and each is then looked up in its
                    // own table.
                    cell.format = styles.formats.value(styles.xfs.value(xf).second);
                    cell.bold = styles.boldFont.value(styles.xfs.value(xf).first);
                }
                line.append(cell);
            }
            sheet.cells.append(line);
        }
        sheets.append(sheet);
    }
    freexl_close(handle);
    return sheets;
}

} // namespace orbex::test
