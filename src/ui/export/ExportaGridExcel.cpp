#include "ui/export/ExportaGridExcel.h"

#include "ui/Messages.h"
#include "ui/WaitCursor.h"
#include "ui/export/GridSheet.h"
#include "ui/export/SheetWriters.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <stdexcept>
#include <utility>

namespace orbex::ui {

namespace {

SaveFileChooser &chooserSlot()
{
    static SaveFileChooser chooser;
    return chooser;
}

QString showSaveDialog(const SaveFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.filters.value(0));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The replacement question is ours, asked once the name is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // "*.xlsx" lists "PLANILHA.XLSX" too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}

QString EscolheArquivoExportacao()
{
    const SaveFileRequest request{QStringLiteral("Exportar dados do grid"),
                                  {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")},
                                  QStringLiteral("Null")};
    const SaveFileChooser chooser = chooserSlot();
    const QString fileName = chooser ? chooser(request) : showSaveDialog(request);
    if (fileName.isEmpty())
        return {};
    if (QFileInfo::exists(fileName) && !confirmation(QStringLiteral("Arquivo já existe. Deseja substituí-lo?")))
        return {};
    return fileName;
}

void exportSheet(const QString &fileName, const SheetSource &sheet)
{
    if (fileName.isEmpty())
        return;
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    void (*write)(const QString &, const SheetSource &) = nullptr;
    if (extension == QLatin1String("XLS"))
        write = writeXls;
    else if (extension == QLatin1String("XLSX"))
        write = writeXlsx;
    else
        throw std::runtime_error(QStringLiteral("Extensão de arquivo não suportada!").toStdString());
    {
        WaitCursor wait;
        write(fileName, sheet);
    }
    information(QStringLiteral("Exportação do grid concluída."));
}

void ExportaGridExcel(DataGrid &grid)
{
    const QString fileName = EscolheArquivoExportacao();
    if (!fileName.isEmpty())
        exportSheet(fileName, GridSheet(grid));
}

} // namespace orbex::ui
