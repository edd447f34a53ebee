#pragma once

// The spreadsheet files the grid export writes: the captions as a bold
// header row, then every row of the source, numbers and dates as native
// cells with their formats. Rows beyond what one sheet holds go on to further
// sheets, each with the header again; texts longer than a cell holds are cut
// to 32,767 characters.
//
// The file is written beside the destination under a temporary name and
// replaces it only once complete: on any failure the old file is untouched
// and std::runtime_error carries a message for the user.

#include "ui/export/SheetSource.h"

namespace orbex::ui {

// Office Open XML workbook (.xlsx): 1,048,576 rows and 16,384 columns a sheet.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;
void writeXlsx(const QString &path, const SheetSource &source);

// Excel 97-2003 workbook (.xls, BIFF8): 65,536 rows and 256 columns a sheet.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
void writeXls(const QString &path, const SheetSource &source);

} // namespace orbex::ui
