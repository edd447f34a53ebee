// The .xls writer: an Excel 97-2003 (BIFF8) workbook stream of our own
// records inside an OLE2 compound file written by libgsf.
//
// The workbook globals come first and name each sheet's position in the
// stream, and they hold the shared strings, so the rows are read twice: once
// to gather the strings and measure each sheet, once to write the cells.

#include "ui/export/Biff8.h"
#include "ui/export/ReplacingFile.h"
#include "ui/export/SheetCells.h"
#include "ui/export/SheetWriters.h"

#include <QFile>
#include <cerrno>
#include <QHash>

#include <cstdio>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <stdexcept>

namespace orbex::ui {

namespace {

using namespace biff8;
using sheet::Cell;
using sheet::CellKind;

// Records of fixed size in every sheet: BOF, DIMENSIONS, WINDOW2, PANE, EOF,
// and one COLINFO a column.
constexpr size_t kSheetFrameSize = (4 + 16) + (4 + 14) + (4 + 18) + (4 + 10) + 4;
constexpr size_t kColInfoSize = 4 + 12;

constexpr size_t kMaxStreamSize = 0x7FFFFFFF - (1 << 20);

// Excel opens a workbook stream kept in the compound file's small blocks
// reluctantly: the stream is padded to a full big-block stream.
constexpr size_t kMinimumStreamSize = 4096;

// XF indexes: 0-14 the style XFs every workbook has, 15 the default cell
// format, 16 the header, then one a distinct number or date format.
constexpr uint16_t kGeneralXf = 15;
constexpr uint16_t kHeaderXf = 16;
constexpr uint16_t kFirstFormatXf = 17;
constexpr uint16_t kFirstCustomFormat = 164;
// Fonts 0-3 and 5 (Excel skips index 4): plain Arial, and bold for the header.
constexpr uint16_t kBoldFont = 5;

// The custom number formats of the workbook and the XF of each.
class CellFormats {
public:
    uint16_t xfOf(const QString &pattern)
    {
        if (pattern.isEmpty())
            return kGeneralXf;
        const auto found = m_index.constFind(pattern);
        if (found != m_index.cend())
            return uint16_t(kFirstFormatXf + *found);
        m_index.insert(pattern, uint16_t(m_patterns.size()));
        m_patterns.push_back(pattern);
        return uint16_t(kFirstFormatXf + m_patterns.size() - 1);
    }
    const std::vector<QString> &patterns() const { return m_patterns; }

private:
    QHash<QString, uint16_t> m_index;
    std::vector<QString> m_patterns;
};

void bof(Bytes &out, uint16_t substream)
{
    out.header(kBof, 16);
    out.u16(0x0600);   // BIFF8
    out.u16(substream);
    out.u16(0x0DBB);   // build
    out.u16(0x07CC);   // year
    out.u32(0);        // file history
    out.u32(0x06);     // lowest version that reads every record
}

void eof(Bytes &out) { out.header(kEof, 0); }

void font(Bytes &out, bool bold)
{
    const QString name = QStringLiteral("Arial");
    out.header(kFont, 14 + 2 + size_t(name.size()));
    out.u16(200);               // 10 points, in twips
    out.u16(bold ? 0x0001 : 0); // not italic nor struck out; the old bold bit, which some readers still take
    out.u16(0x7FFF);            // automatic colour
    out.u16(bold ? 700 : 400);
    out.u16(0);                 // no super- or subscript
    out.u8(0);                  // no underline
    out.u8(0);                  // family
    out.u8(0);                  // character set
    out.u8(0);
    shortString(out, name);
}

void xf(Bytes &out, uint16_t fontIndex, uint16_t format, bool style, uint8_t usedAttributes)
{
    out.header(kXf, 20);
    out.u16(fontIndex);
    out.u16(format);
    out.u16(style ? 0xFFF5 : 0x0001);   // locked; a style XF has no parent
    out.u8(0x20);                       // aligned to the bottom
    out.u8(0);
    out.u8(0);
    out.u8(usedAttributes);
    out.u16(0);                         // no borders
    out.u16(0);
    out.u32(0);
    out.u16(0x20C0);                    // window colours, no pattern
}

// A sheet's records before its cells: BOF, the column widths, the used range.
void sheetStart(Bytes &out, const QList<SheetColumn> &columns, uint32_t rows)
{
    bof(out, 0x0010);
    for (int c = 0; c < columns.size(); ++c) {
        out.header(kColInfo, 12);
        out.u16(uint16_t(c));
        out.u16(uint16_t(c));
        // In 1/256 of a digit's width (7 pixels), padding included.
        out.u16(uint16_t(std::min(65280, std::max(0, columns[c].widthPixels) * 256 / 7)));
        out.u16(kGeneralXf);
        out.u16(0);
        out.u16(0);
    }
    out.header(kDimensions, 14);
    out.u32(0);
    out.u32(columns.isEmpty() ? 0 : rows);
    out.u16(0);
    out.u16(uint16_t(columns.size()));
    out.u16(0);
}

// A sheet's records after its cells: the window settings with the header row
// frozen (WINDOW2 and its PANE) and EOF.
void sheetEnd(Bytes &out, bool selected)
{
    out.header(kWindow2, 18);
    // grid, headings, zeros, frozen panes without a split; the first sheet selected
    out.u16(uint16_t((selected ? 0x06B6 : 0x00B6) | 0x0008 | 0x0100));
    out.u16(0);
    out.u16(0);
    out.u16(64);                           // heading colour: automatic
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.header(kPane, 10);
    out.u16(0);                            // no columns frozen
    out.u16(1);                            // one row frozen: the header
    out.u16(1);                            // the lower pane starts at the second row
    out.u16(0);
    out.u16(2);                            // the active pane: the lower one
    eof(out);
}

// The workbook globals, each sheet's BOF position left at 0; gives the
// position of each BOUNDSHEET's offset field.
std::vector<size_t> globals(Bytes &out, const CellFormats &formats, size_t sheets, const SharedStrings &strings)
{
    bof(out, 0x0005);
    out.header(kCodePage, 2);
    out.u16(1200);   // UTF-16
    out.header(kWindow1, 18);
    out.u16(0);
    out.u16(0);
    out.u16(0x4000);
    out.u16(0x2000);
    out.u16(0x0038);   // scroll bars and sheet tabs shown
    out.u16(0);        // first sheet active
    out.u16(0);
    out.u16(1);
    out.u16(0x0258);
    out.header(kDateMode, 2);
    out.u16(0);        // days count from 1900
    for (int i = 0; i < 4; ++i)
        font(out, false);
    font(out, true);
    for (size_t i = 0; i < formats.patterns().size(); ++i) {
        const QString &pattern = formats.patterns()[i];
        out.header(kFormat, 2 + 3 + size_t(pattern.size()) * (isCompressible(pattern) ? 1 : 2));
        out.u16(uint16_t(kFirstCustomFormat + i));
        longString(out, pattern);
    }
    xf(out, 0, 0, true, 0x00);
    for (uint16_t fontIndex : {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        xf(out, fontIndex, 0, true, 0xF4);
    xf(out, 0, 0, false, 0x00);
    xf(out, kBoldFont, 0, false, 0x08);   // font used
    for (size_t i = 0; i < formats.patterns().size(); ++i)
        xf(out, 0, uint16_t(kFirstCustomFormat + i), false, 0x04);   // number format used
    out.header(kStyle, 4);
    out.u16(0x8000);   // built-in style on XF 0
    out.u8(0);         // "Normal"
    out.u8(0xFF);
    std::vector<size_t> offsetFields;
    for (size_t s = 0; s < sheets; ++s) {
        const QString name = sheet::sheetName(int(s));
        out.header(kBoundSheet, 4 + 2 + 2 + size_t(name.size()));
        offsetFields.push_back(out.size());
        out.u32(0);
        out.u8(0);   // visible
        out.u8(0);   // worksheet
        shortString(out, name);
    }
    strings.write(out);
    eof(out);
    return offsetFields;
}

// The OLE2 file and its "Workbook" stream, written in chunks.
class WorkbookStream {
public:
    // Written into `path`, told to the user as `destination`.
    WorkbookStream(const QString &path, const QString &destination)
        : m_path(destination)
    {
        FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!file)
            throw sheet::writeFailure(m_path, sheet::diskReason(errno));
        m_sink = gsf_output_stdio_new_FILE(QFile::encodeName(path).constData(), file, FALSE);
        m_ole = gsf_outfile_msole_new(m_sink);
        static const guint8 excelSheet8[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(m_ole), excelSheet8);
        m_stream = gsf_outfile_new_child(m_ole, "Workbook", FALSE);
        if (!m_stream)
            fail(GSF_OUTPUT(m_ole));
    }
    ~WorkbookStream()
    {
        // Abandoned: closed as it stands (the temporary file goes anyway).
        for (GsfOutput *output : {m_stream, GSF_OUTPUT(m_ole), m_sink}) {
            if (output && !gsf_output_is_closed(output))
                gsf_output_close(output);
        }
        for (gpointer object : {gpointer(m_stream), gpointer(m_ole), gpointer(m_sink)}) {
            if (object)
                g_object_unref(object);
        }
    }
    WorkbookStream(const WorkbookStream &) = delete;
    WorkbookStream &operator=(const WorkbookStream &) = delete;

    size_t written() const { return m_written; }

    void write(Bytes &bytes)
    {
        if (!bytes.data.empty() && !gsf_output_write(m_stream, bytes.size(), reinterpret_cast<const guint8 *>(bytes.data.data())))
            fail(m_stream);
        m_written += bytes.size();
        bytes.data.clear();
    }

    void close()
    {
        if (m_written < kMinimumStreamSize) {
            Bytes padding;
            padding.zeros(kMinimumStreamSize - m_written);
            write(padding);
        }
        if (!gsf_output_close(m_stream))
            fail(m_stream);
        if (!gsf_output_close(GSF_OUTPUT(m_ole)))
            fail(GSF_OUTPUT(m_ole));
        if (!gsf_output_is_closed(m_sink) && !gsf_output_close(m_sink))
            fail(m_sink);
    }

private:
    [[noreturn]] void fail(GsfOutput *output) const
    {
        // libgsf's words are the system's, in English: the system's reason is told instead.
        const GError *error = output ? gsf_output_error(output) : nullptr;
        throw sheet::writeFailure(m_path, errno ? sheet::diskReason(errno)
                                          : error ? QString::fromUtf8(error->message) : QStringLiteral("erro de gravação"));
    }

    QString m_path;
    GsfOutput *m_sink = nullptr;
    GsfOutfile *m_ole = nullptr;
    GsfOutput *m_stream = nullptr;
    size_t m_written = 0;
};

} // namespace

void writeXls(const QString &path, const SheetSource &source)
{
    const int columns = source.columnCount();
    if (columns > kXlsMaxColumns)
        throw sheet::writeFailure(path, QStringLiteral("o formato XLS admite no máximo %1 colunas").arg(kXlsMaxColumns));

    const QList<SheetColumn> columnOf = sheet::columnsOf(source);
    CellFormats formats;
    QList<uint16_t> numberXf;
    for (const SheetColumn &column : columnOf)
        numberXf << formats.xfOf(sheet::numberPattern(column));
    const uint16_t dateXf = formats.xfOf(sheet::datePattern());
    const uint16_t dateTimeXf = formats.xfOf(sheet::dateTimePattern());
    const std::vector<sheet::SheetPart> parts = sheet::splitRows(source.rowCount(), kXlsMaxRows);

    const QStringList captions = sheet::captionsOf(columnOf);
    const auto cellAt = [&](int row, int column) { return sheet::toCell(columnOf[column].type, source.value(row, column)); };

    // First reading: the shared strings and the size of each sheet.
    SharedStrings strings;
    std::vector<size_t> sheetSize(parts.size(), kSheetFrameSize + kColInfoSize * size_t(columns));
    for (size_t s = 0; s < parts.size(); ++s) {
        for (const QString &caption : captions) {
            if (!caption.isEmpty()) {
                strings.add(caption);
                sheetSize[s] += kLabelSstRecordSize;
            }
        }
        for (int row = parts[s].firstRow; row < parts[s].firstRow + parts[s].rowCount; ++row) {
            for (int c = 0; c < columns; ++c) {
                const Cell cell = cellAt(row, c);
                if (cell.kind == CellKind::Text) {
                    strings.add(cell.text);
                    sheetSize[s] += kLabelSstRecordSize;
                } else if (cell.kind != CellKind::Empty) {
                    sheetSize[s] += numberRecordSize(cell.number);
                }
            }
        }
    }

    Bytes out;
    const std::vector<size_t> offsetFields = globals(out, formats, parts.size(), strings);
    size_t position = out.size();
    for (size_t s = 0; s < parts.size(); ++s) {
        out.patch32(offsetFields[s], uint32_t(position));
        position += sheetSize[s];
    }
    // Sheet positions are 32-bit and the compound file ends at 2 GB.
    if (position > kMaxStreamSize)
        throw sheet::writeFailure(path, QStringLiteral("os dados excedem o tamanho máximo de um arquivo XLS"));

    ReplacingFile file(path);
    WorkbookStream stream(file.temporaryPath(), path);
    stream.write(out);

    // Second reading: the cells.
    for (size_t s = 0; s < parts.size(); ++s) {
        const size_t start = stream.written();
        sheetStart(out, columnOf, uint32_t(parts[s].rowCount + 1));
        for (int c = 0; c < columns; ++c) {
            if (!captions[c].isEmpty())
                labelSstCell(out, 0, uint16_t(c), kHeaderXf, strings.indexOf(captions[c]));
        }
        for (int r = 0; r < parts[s].rowCount; ++r) {
            const auto row = uint16_t(r + 1);
            for (int c = 0; c < columns; ++c) {
                const Cell cell = cellAt(parts[s].firstRow + r, c);
                if (cell.kind == CellKind::Text) {
                    labelSstCell(out, row, uint16_t(c), kGeneralXf, strings.indexOf(cell.text));
                } else if (cell.kind != CellKind::Empty) {
                    const uint16_t xf = cell.kind == CellKind::Date       ? dateXf
                                        : cell.kind == CellKind::DateTime ? dateTimeXf
                                                                          : numberXf[c];
                    numberCell(out, row, uint16_t(c), xf, cell.number);
                }
            }
            if (out.size() >= (1u << 18))
                stream.write(out);
        }
        sheetEnd(out, s == 0);
        stream.write(out);
        // The globals promised this size: the source must not have changed
        // between the readings.
        if (stream.written() - start != sheetSize[s])
            throw sheet::writeFailure(path, QStringLiteral("os dados mudaram durante a gravação"));
    }
    stream.close();
    file.commit();
}

} // namespace orbex::ui
