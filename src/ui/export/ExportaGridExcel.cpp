/*
 * Runs an export from the question to the final message. ExportaGridExcel gets a file name from
 * EscolheArquivoExportacao, and only then takes a GridSheet of the grid and hands it to
 * exportSheet, which picks the writer by the name's extension. Two function-local statics outlive
 * the calls: the replaceable file chooser and the folder of the last export.
 */
#include "ui/export/ExportaGridExcel.h"

#include "ui/Messages.h"
#include "ui/NumberFormat.h"
#include "ui/WaitCursor.h"
#include "ui/export/GridSheet.h"
#include "ui/export/SheetWriters.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>
#include <utility>

namespace orbex::ui {

namespace {

// Starts empty, which stands for the real dialog. It is returned by reference so that
// setSaveFileChooser can swap its content.
SaveFileChooser &chooserSlot()
{
    static SaveFileChooser chooser;
    return chooser;
}

// The folder of the last export while the module runs.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    // The remembered folder may have been removed or unmounted since the last export, so it is
    // checked again on each use.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// "xlsx" of "Excel XLSX (*.xlsx)".
QString suffixOf(const QString &filter)
{
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    // For "Excel XLSX (*.xlsx)" the star is at 12, mid(14) gives "xlsx)" and the parenthesis is
    // dropped. A filter without "*." gives an empty suffix.
    return star < 0 ? QString() : filter.mid(star + 2).remove(QLatin1Char(')')).trimmed();
}

bool isSheetSuffix(const QString &suffix)
{
    return suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

QString showSaveDialog(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.directory);
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.filters.value(0));
    // A bare name gets the extension of the type chosen when the dialog closes: the dialog's own default
    // suffix stays with the type it was first given, whatever type the user picks afterwards.
    dialog.setDefaultSuffix(QString());
    // The replacement question is ours, asked once the name is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // "*.xlsx" lists "PLANILHA.XLSX" too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QString chosen = dialog.selectedFiles().value(0);
    // Only xls and xlsx count as an extension: "dados.v2" becomes "dados.v2.xlsx" under the first
    // filter, while "lista.XLS" stays as typed.
    if (!chosen.isEmpty() && !isSheetSuffix(QFileInfo(chosen).suffix()))
        chosen += QLatin1Char('.') + suffixOf(dialog.selectedNameFilter());
    return chosen;
}

} // namespace

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    // The old chooser is handed back so that the caller can reinstall it afterwards.
    return std::exchange(chooserSlot(), std::move(chooser));
}

QString EscolheArquivoExportacao()
{
    const QStringList filters{QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")};
    const SaveFileRequest request{QStringLiteral("Exportar dados do grid"), filters, suffixOf(filters.first()),
                                  startFolder()};
    // A copy, so a chooser that calls setSaveFileChooser while it runs does not destroy itself.
    // Its answer skips the extension completion done in showSaveDialog.
    const SaveFileChooser chooser = chooserSlot();
    const QString fileName = chooser ? chooser(request) : showSaveDialog(request);
    if (fileName.isEmpty())
        return {};
    // Remembered before the replacement question, so the next export opens in this folder even
    // when the user keeps the old file.
    lastFolder() = QFileInfo(fileName).absolutePath();
    if (QFileInfo::exists(fileName) && !confirmation(QStringLiteral("Arquivo já existe. Deseja substituí-lo?")))
        return {};
    return fileName;
}

void exportSheet(const QString &fileName, const SheetSource &sheet)
{
    if (fileName.isEmpty())
        return;
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    // The writer is settled before anything is touched: an unsupported extension throws with no
    // file written and no hourglass shown.
    void (*write)(const QString &, const SheetSource &) = nullptr;
    if (extension == QLatin1String("XLS"))
        write = writeXls;
    else if (extension == QLatin1String("XLSX"))
        write = writeXlsx;
    else
        throw std::runtime_error(QStringLiteral("Extensão de arquivo não suportada!").toStdString());
    {
        // The inner scope ends before the message, so the user does not answer it under an
        // hourglass.
        WaitCursor wait;
        write(fileName, sheet);
    }
    const int rows = sheet.rowCount();
    // All three values go into one arg call, so a "%1" inside the file name is not taken for a
    // placeholder. Zero rows read "linhas".
    information(QStringLiteral("Exportação do grid concluída: %1 %2 em %3.")
                    .arg(formatNumber(rows, QStringLiteral(",0")),
                         rows == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"),
                         QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
}

void ExportaGridExcel(DataGrid &grid)
{
    const QString fileName = EscolheArquivoExportacao();
    // The temporary GridSheet lives until exportSheet returns, which covers both the writing and
    // the row count in the message.
    if (!fileName.isEmpty())
        exportSheet(fileName, GridSheet(grid));
}

} // namespace orbex::ui
