#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace ui {

class RecordGrid;

// One cell of the totals row that closes an Excel export: `value` (a number, or a text
// such as a caption) under the grid column `column` (0-based, as RecordGrid::column counts
// them; a hidden column drops it), a number shown with `displayFormat`, a number pattern
// of the format layer (empty: plain).
struct GridTotal {
    int column = 0;
    QVariant value;
    QString displayFormat;
};

// Writes what a record grid shows as an Excel workbook (.xlsx) of one sheet: the visible
// columns in the order the operator sees them, at about the grid's widths; a first row
// of bold column titles, frozen so that it stays while the rows scroll; one row per
// record, every row of the result (the grid fetches the ones it still has to). Cells keep
// their kind: numbers are number cells shown with the field's display format (translated
// by format::excelNumberFormat), date-times date cells shown dd/mm/yyyy (with the time of
// day when the value has one), texts text cells, NULL an empty cell. `totals`, when not
// empty, make a last row in bold: the screen's own figures, which the grid does not hold.
//
// The workbook is assembled in a temporary file and replaces `path` only once complete:
// a failure (a folder that cannot be written, a result beyond a sheet's 1,048,576 rows)
// throws Exception with the reason and leaves an earlier file of that name untouched.
void exportGridToXlsx(RecordGrid& grid, const QString& path,
                      const std::vector<GridTotal>& totals = {});

} // namespace ui
