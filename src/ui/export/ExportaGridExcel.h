#pragma once

// Export of a grid to a spreadsheet file, behind the export buttons of the
// windows: the user picks the file (.xlsx or .xls), the grid's visible
// columns and shown rows are written, and a message says it is done.

#include <QString>
#include <QStringList>
#include <functional>

namespace orbex::ui {

class DataGrid;
class SheetSource;

// What the save dialog shows.
struct SaveFileRequest {
    QString title;            // "Exportar dados do grid"
    QStringList filters;      // in Qt's notation; the first one selected
    QString defaultSuffix;    // added by the dialog to a name typed without one: the chosen type's
    QString directory;        // where it opens: the folder of the last export, else the user's documents
};

// Answers a save dialog with a file name, empty when cancelled.
using SaveFileChooser = std::function<QString(const SaveFileRequest &)>;

// Replaces the save dialog (tests script it); an empty chooser restores the
// dialog. Returns the previous chooser (empty for the dialog).
SaveFileChooser setSaveFileChooser(SaveFileChooser chooser);

// The file to export to: asked with the save dialog, and, for an existing
// file, "Arquivo já existe. Deseja substituí-lo?". Empty when cancelled or
// when the user keeps the old file. A name typed without an extension takes
// the one of the type chosen in the dialog; the folder chosen is where the
// next export starts (while the module runs: it keeps no files of its own).
QString EscolheArquivoExportacao();

// Asks for the file and writes the grid to it: .xlsx or .xls by the name's
// extension, in any case; any other extension raises "Extensão de arquivo
// não suportada!" and writes nothing. Ends with "Exportação do grid
// concluída: N linhas em FILE." (the rows written, the file's full name); a
// failure while writing is raised and the old file, if any, is left as it
// was. The sheet's header row is frozen and, in .xlsx, carries an autofilter.
void ExportaGridExcel(DataGrid &grid);

// The steps of ExportaGridExcel after the file is chosen, for any sheet:
// an empty name does nothing; else the extension picks the format, the sheet
// is written under the hourglass, and the user is told.
void exportSheet(const QString &fileName, const SheetSource &sheet);

} // namespace orbex::ui
