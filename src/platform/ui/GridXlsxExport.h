#pragma once

#include "GridTotal.h"

#include <QString>

#include <vector>

namespace ui {

class RecordGrid;

// Writes what a record grid shows as an Excel workbook (.xlsx) of one sheet: the visible
// columns in the order the operator sees them, at about the grid's widths; a first row
// of bold column titles, frozen so that it stays while the rows scroll; one row per
// record, every row of the result (the grid fetches the ones it still has to). Cells keep
// their kind: numbers are number cells shown with the field's display format (translated
// by format::excelNumberFormat), date-times date cells shown dd/mm/yyyy (with the time of
// day when the value has one), texts text cells, NULL an empty cell. `totals`, when not
// empty, make a last row in bold: the screen's own figures, which the grid does not hold.
//
// Reading, writing and assembling the file go with a progress window that can cancel them
// (LongWork); the file is assembled in a worker thread. The workbook is made in a
// temporary file beside `path` and renamed over it only once complete: a failure (a
// folder that cannot be written, a result beyond a sheet's 1,048,576 rows) throws
// Exception with the reason, a cancel throws EAbort, and either leaves no file and an
// earlier file of that name untouched.
void exportGridToXlsx(RecordGrid& grid, const QString& path,
                      const std::vector<GridTotal>& totals = {});

} // namespace ui
