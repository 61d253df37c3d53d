#pragma once

#include <QList>

class QTreeView;

namespace qm::gui {

// How many rows a column is measured on: enough to catch the usual long texts, few enough that
// a list of a hundred thousand rows is fitted at once.
constexpr int kFitSampleRows = 300;

// Widths for columns that share `available` pixels. Each column wants the width of its texts
// and never gets less than its floor (its caption). When all wants fit, every column gets what
// it wants and the space to spare goes to the columns in proportion to their spare weights.
// When they do not, a column that wants no more than its share of what is left (by its spare
// weight, at least one) gets what it wants and the others share the rest by weight.
QList<int> shareColumnWidths(const QList<int> &wanted, const QList<int> &floors, int available,
                             const QList<int> &spareWeights);

// The width a column's texts need, measured on a sample of its rows (the first ones, the last
// ones and some spread between), its caption included.
int sampledColumnWidth(const QTreeView &view, int column, int sampleRows = kFitSampleRows);

// Sizes every column of the list to its sampled texts within the list's visible width; the
// last column is stretched to the list's edge.
void fitColumnsToContents(QTreeView &view, const QList<int> &spareWeights);

} // namespace qm::gui
