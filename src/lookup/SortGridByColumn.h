#pragma once

namespace ui {
class GridColumn;
class RecordGrid;
} // namespace ui

// Turns a click on a record grid's column title into a sorted reopening of the grid's
// query: the statement's ORDER BY clause becomes the clicked column's field, ascending,
// or descending when the last click sorted it ascending; the WHERE clause and the bound
// parameter values stay. The clauses are the statement's own: its WHERE and ORDER BY
// keywords outside parentheses, never words inside literals, quoted names or comments. The
// hourglass shows while it runs. The column's title shows the order's arrow. A reopening that fails
// shows "Erro no filtro!", reopens the statement from before the click and ends the click silently
// (EAbort). A grid without a query is left alone.
void SortGridByColumn(ui::RecordGrid& Grid, const ui::GridColumn& Column);
