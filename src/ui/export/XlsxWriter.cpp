// The .xlsx writer, through libxlsxwriter in its constant-memory mode: each
// row goes to disk as it is written, so 200,000 rows cost no more memory than
// ten (texts are then stored in the cells rather than in a shared table).

#include "ui/export/ReplacingFile.h"
#include "ui/export/SheetCells.h"
#include "ui/export/SheetWriters.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

namespace orbex::ui {

namespace {

using sheet::Cell;
using sheet::CellKind;

class XlsxWorkbook {
public:
    // Written into `path`, told to the user as `destination`: the file they
    // chose, not the temporary one it becomes.
    XlsxWorkbook(const QString &path, const QString &destination)
        : m_path(destination)
        , m_scratchFolder(QFile::encodeName(QFileInfo(path).absolutePath()))
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The rows wait for the zip in files beside the destination (removed
        // as soon as opened), not in a system folder that may be small or
        // held in memory.
        options.tmpdir = m_scratchFolder.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            throw sheet::writeFailure(m_path, QStringLiteral("o arquivo não pôde ser criado"));
    }
    ~XlsxWorkbook()
    {
        // Abandoned: closed all the same, into the temporary file that goes
        // anyway. Freeing alone would leave each sheet's scratch file open,
        // holding the rows written so far on disk until the program ends.
        if (m_book)
            workbook_close(m_book);
    }
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // The format of a pattern, one per distinct pattern; null for General.
    lxw_format *format(const QString &pattern, bool bold = false)
    {
        if (pattern.isEmpty() && !bold)
            return nullptr;
        lxw_format *&format = m_formats[pattern + (bold ? QStringLiteral("\x01") : QString())];
        if (!format) {
            format = workbook_add_format(m_book);
            if (!format)
                throw sheet::writeFailure(m_path, QStringLiteral("memória insuficiente"));
            if (bold)
                format_set_bold(format);
            if (!pattern.isEmpty())
                format_set_num_format(format, pattern.toUtf8().constData());
        }
        return format;
    }

    lxw_worksheet *addSheet(const QString &name)
    {
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!sheet)
            throw sheet::writeFailure(m_path, QStringLiteral("a planilha não pôde ser criada"));
        return sheet;
    }

    // The library's failures are its zip's and files' (a full disk ends as
    // "ZIP_ERRNO"): what the system said is the reason.
    void check(lxw_error error) const
    {
        if (error == LXW_NO_ERROR)
            return;
        if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
            throw sheet::writeFailure(m_path, QStringLiteral("memória insuficiente"));
        throw sheet::writeFailure(m_path, errno ? sheet::diskReason(errno) : QStringLiteral("erro de gravação"));
    }

    // In constant-memory mode the library writes each finished row to a
    // scratch file without looking at the outcome: a disk that fills up there
    // would leave the sheet silently short, its rows compressed into a file
    // that still fits. The scratch file's state is looked at as rows go.
    void checkRows(lxw_worksheet *sheet) const
    {
        FILE *const scratch = sheet->optimize_tmpfile;
        if (!scratch)
            return;
        errno = 0;
        if (std::fflush(scratch) != 0 || std::ferror(scratch))
            throw sheet::writeFailure(m_path, sheet::diskReason(errno ? errno : ENOSPC));
    }

    void close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;   // closing frees it, also when it fails
        check(workbook_close(book));
    }

private:
    QString m_path;
    QByteArray m_scratchFolder;
    lxw_workbook *m_book = nullptr;
    QHash<QString, lxw_format *> m_formats;
};

void writeText(XlsxWorkbook &book, lxw_worksheet *sheet, int row, int column, const QString &text, lxw_format *format)
{
    book.check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format));
}

} // namespace

void writeXlsx(const QString &path, const SheetSource &source)
{
    const int columns = source.columnCount();
    if (columns > kXlsxMaxColumns)
        throw sheet::writeFailure(path, QStringLiteral("o formato XLSX admite no máximo %1 colunas").arg(kXlsxMaxColumns));

    ReplacingFile file(path);
    XlsxWorkbook book(file.temporaryPath(), path);

    const QList<SheetColumn> columnOf = sheet::columnsOf(source);
    QList<lxw_format *> numberFormat;
    for (const SheetColumn &column : columnOf)
        numberFormat << book.format(sheet::numberPattern(column));
    const QStringList captions = sheet::captionsOf(columnOf);
    lxw_format *const header = book.format({}, true);
    lxw_format *const date = book.format(sheet::datePattern());
    lxw_format *const dateTime = book.format(sheet::dateTimePattern());

    const std::vector<sheet::SheetPart> parts = sheet::splitRows(source.rowCount(), kXlsxMaxRows);
    for (size_t s = 0; s < parts.size(); ++s) {
        lxw_worksheet *sheet = book.addSheet(sheet::sheetName(int(s)));
        for (int c = 0; c < columns; ++c) {
            const double width = sheet::widthInCharacters(columnOf[c].widthPixels);
            book.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
        }
        for (int c = 0; c < columns; ++c) {
            if (!captions[c].isEmpty())
                writeText(book, sheet, 0, c, captions[c], header);
        }
        // The header stays in sight while scrolling, and filters its columns.
        worksheet_freeze_panes(sheet, 1, 0);
        if (columns > 0)
            book.check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(parts[s].rowCount), lxw_col_t(columns - 1)));
        for (int r = 0; r < parts[s].rowCount; ++r) {
            const int row = parts[s].firstRow + r;
            for (int c = 0; c < columns; ++c) {
                const Cell cell = sheet::toCell(columnOf[c].type, source.value(row, c));
                if (cell.kind == CellKind::Text) {
                    writeText(book, sheet, r + 1, c, cell.text, nullptr);
                } else if (cell.kind != CellKind::Empty) {
                    lxw_format *format = cell.kind == CellKind::Date       ? date
                                         : cell.kind == CellKind::DateTime ? dateTime
                                                                           : numberFormat[c];
                    book.check(worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number, format));
                }
            }
            if (r % 1024 == 1023)
                book.checkRows(sheet);
        }
        book.checkRows(sheet);
    }
    book.close();
    file.commit();
}

} // namespace orbex::ui
