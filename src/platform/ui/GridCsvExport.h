#pragma once

#include "GridTotal.h"

#include <QString>

#include <vector>

class QAbstractItemModel;
class QIODevice;
class QTableView;

namespace ui {

// Writes what a grid shows as CSV for spreadsheets: UTF-8 with a byte-order mark (so
// spreadsheet programs take it as UTF-8), one line of column titles and one line per
// row, every visible column with its cells' display texts (display formats included).
// Fields are separated by ';' where the decimal separator is a comma, by ',' elsewhere,
// and quoted when they hold the separator, a quote or a line break. A text cell that
// starts with '=', '+', '-', '@', a tab or a carriage return is written as "'text" so
// that a spreadsheet shows it as text instead of running it; numbers stay as shown. Fetches every
// row the model still has to fetch. `totals`, when not empty, make a last line, as the
// Excel export's last row: each value under its column, numbers in their display format.
// Reading and writing go in slices with a progress window that can cancel them (LongWork):
// a cancel throws EAbort, with what was written so far left in `out`.
// Throws Exception when the device cannot be written.
void writeGridCsv(QTableView& grid, QIODevice& out, const std::vector<GridTotal>& totals = {});

// writeGridCsv into a file, replacing it once complete: a failure (Exception naming the
// file) or a cancel (EAbort) leaves no file and an earlier file of that name as it was.
void exportGridToCsv(QTableView& grid, const QString& path,
                     const std::vector<GridTotal>& totals = {});

} // namespace ui
