/*
 * Fits a tree view's columns to their contents within the view's width. fitColumnsToContents
 * measures each column with sampledColumnWidth, which takes the caption width and the size hints
 * of a bounded sample of rows chosen by sampleRowsOf. It then passes those wants, with the
 * captions as floors, to shareColumnWidths. That function hands out spare pixels by weight through
 * shareSpare when everything fits. When the wants overflow, it settles small columns in rounds and
 * splits what is left among the rest by weight.
 */
#include "gui/site/listcolumnfit.h"

#include "gui/shell/headerfit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace qm::gui {

namespace {

// Rows 0 .. count-1 to measure: a third from the top, a third from the bottom and a third
// spread evenly between.
QList<int> sampleRowsOf(int count, int sampleRows)
{
    QList<int> rows;
    if (count <= sampleRows) {
        rows.resize(count);
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // Example: count 1000 and sampleRows 300 give edge 100, so rows 0 to 99 and 900 to 999 are
    // taken. The middle 100 samples are rows 100 + 8·step, from 100 to 892.
    const int edge = sampleRows / 3;
    for (int row = 0; row < edge; ++row)
        rows.append(row);
    const int spread = sampleRows - 2 * edge;
    const int middle = count - 2 * edge;
    for (int step = 0; step < spread; ++step)
        rows.append(edge + int(qint64(middle) * step / spread));
    for (int row = count - edge; row < count; ++row)
        rows.append(row);
    return rows;
}

void shareSpare(QList<int> &widths, int spare, const QList<int> &weights)
{
    const int total = std::accumulate(weights.cbegin(), weights.cend(), 0);
    // With no positive weight, all spare space goes to the last column; the caller guarantees
    // widths is not empty.
    if (total <= 0) {
        widths.last() += spare;
        return;
    }
    int given = 0;
    int last = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const int weight = column < weights.size() ? weights.at(column) : 0;
        if (weight <= 0)
            continue;
        // Example: 100 spare pixels and weights {1, 2} give 33 and 66; the 1 pixel lost to
        // rounding goes to the last weighted column.
        const int part = spare * weight / total;
        widths[column] += part;
        given += part;
        last = column;
    }
    widths[last] += spare - given; // what the rounding left
}

} // namespace

QList<int> shareColumnWidths(const QList<int> &wanted, const QList<int> &floors, int available,
                             const QList<int> &spareWeights)
{
    QList<int> widths(wanted.size());
    // floors.value gives 0 for a column with no floor.
    for (int column = 0; column < wanted.size(); ++column)
        widths[column] = std::max(wanted.at(column), floors.value(column));
    if (widths.isEmpty())
        return widths;
    const int total = std::accumulate(widths.cbegin(), widths.cend(), 0);
    if (total <= available) {
        shareSpare(widths, available - total, spareWeights);
        return widths;
    }
    // Water filling by weight: settle the columns that want less than their share of what is
    // left, then share again among the others.
    const auto weightOf = [&spareWeights](int column) {
        // In the overflow case every column weighs at least 1, so a zero spare weight still earns
        // a share.
        return std::max(1, spareWeights.value(column));
    };
    QList<int> open(widths.size());
    std::iota(open.begin(), open.end(), 0);
    int left = available;
    const auto weightLeft = [&] {
        int sum = 0;
        for (const int column : std::as_const(open))
            sum += weightOf(column);
        return sum;
    };
    // Rounds repeat while the last one settled any column, because settling frees share for the
    // others.
    for (bool settled = true; settled && !open.isEmpty();) {
        settled = false;
        const int weights = weightLeft();
        // Each column in one pass is judged against the same amount, taken before the pass settles
        // anything.
        const int shareLeft = left;
        for (auto it = open.begin(); it != open.end();) {
            // Tests width/weight ≤ left/weights by cross-multiplying, without division. Example:
            // available 300, widths {50, 400, 200}, all weights 1. Since 50·3 ≤ 300, the first
            // column settles and left becomes 250. In the next round 400·2 and 200·2 both exceed
            // 250, so the loop ends.
            if (qint64(widths.at(*it)) * weights <= qint64(shareLeft) * weightOf(*it)) {
                left -= widths.at(*it);
                it = open.erase(it);
                settled = true;
            } else {
                ++it;
            }
        }
    }
    if (open.isEmpty())
        return widths;
    const int weights = weightLeft();
    int given = 0;
    for (const int column : std::as_const(open)) {
        // Continuing the example, each open column gets 250·1/2 = 125. The share is clamped at
        // zero.
        const int share = std::max(0, int(qint64(left) * weightOf(column) / weights));
        // A caption floor can lift a column above its share.
        widths[column] = std::max(share, floors.value(column));
        given += share;
    }
    // Pixels lost to rounding go to the last open column.
    widths[open.last()] += std::max(0, left - given); // what the rounding left
    return widths;
}

int sampledColumnWidth(const QTreeView &view, int column, int sampleRows)
{
    // Starts at the caption's width, so the result is never narrower than the caption.
    int width = captionWidth(*view.header(), column);
    const QAbstractItemModel *model = view.model();
    if (!model)
        return width;
    // Rows are counted under the view's root index, and at most sampleRows of them are measured.
    for (const int row : sampleRowsOf(model->rowCount(view.rootIndex()), sampleRows))
        width = std::max(
            width, view.sizeHintForIndex(model->index(row, column, view.rootIndex())).width());
    return width;
}

void fitColumnsToContents(QTreeView &view, const QList<int> &spareWeights)
{
    QHeaderView *header = view.header();
    QList<int> wanted;
    QList<int> floors;
    for (int column = 0; column < header->count(); ++column) {
        wanted.append(sampledColumnWidth(view, column));
        floors.append(captionWidth(*header, column));
    }
    // The last column stretches to the list's edge but never shrinks below the width given
    // here: room is kept for a vertical scroll bar that more rows would bring.
    int available = view.viewport()->width();
    // When the bar is showing, the viewport already excludes it; when it is not, its width is set
    // aside in advance.
    if (!view.verticalScrollBar()->isVisible())
        available -= view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    const QList<int> widths = shareColumnWidths(wanted, floors, available, spareWeights);
    // The last column then fills whatever the computed widths leave.
    header->setStretchLastSection(true);
    for (int column = 0; column < widths.size(); ++column)
        header->resizeSection(column, widths.at(column));
}

} // namespace qm::gui
