#pragma once

class QTableView;

namespace qm::gui {

// FitGridColumn: the column becomes as wide as 120 twips per character of its longest text,
// its heading included, plus the cell's own margins; it becomes the grid's current column and
// the grid's current row stays as it was (the first row when none was current). The grid does
// not scroll, and its selection does not change.
void fitGridColumn(QTableView *grid, int column, int padding);

} // namespace qm::gui
