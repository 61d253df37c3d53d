/*
 * Widens one grid column to fit its heading and cell texts, then makes that column's cell in the
 * current row current without scrolling or changing the selection.
 */
#include "gui/common/gridcolumnfit.h"

#include "text/columnfit.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

namespace qm::gui {

void fitGridColumn(QTableView *grid, int column, int padding)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || column < 0 || column >= model->columnCount())
        return;
    const QModelIndex current = grid->currentIndex();
    // This is the row to keep: 0 when no cell is current.
    const int row = current.isValid() ? current.row() : 0;

    // The heading is measured along with every row's display text, so the column is never narrower
    // than its heading.
    QStringList texts{model->headerData(column, Qt::Horizontal).toString()};
    for (int r = 0; r < model->rowCount(); ++r)
        texts.append(model->index(r, column).data().toString());
    grid->setColumnWidth(column, text::fitColumnWidthPixels(texts) + padding);

    // An empty model has no row 0, so no cell is made current.
    if (row >= model->rowCount())
        return;
    // Making a cell current scrolls the view to it; the fit leaves the view where it was.
    const int across = grid->horizontalScrollBar()->value();
    const int down = grid->verticalScrollBar()->value();
    // NoUpdate moves only the current cell and leaves the selection as it was.
    grid->selectionModel()->setCurrentIndex(model->index(row, column),
                                            QItemSelectionModel::NoUpdate);
    grid->horizontalScrollBar()->setValue(across);
    grid->verticalScrollBar()->setValue(down);
}

} // namespace qm::gui
