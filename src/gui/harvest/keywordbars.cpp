/*
 * Builds chart bars from the statistics grid's rows. Each keyword row gives its first cell as the
 * name and its second as the total. The bars are then ordered by total, largest first.
 */
#include "gui/harvest/keywordbars.h"

#include <algorithm>

namespace qm::gui {

namespace {

constexpr int kFirstKeywordRow = 2; // after the header and the empty row
constexpr int kTotalColumn = 1;

} // namespace

QList<KeywordBar> keywordBars(const QList<QStringList> &gridRows)
{
    QList<KeywordBar> bars;
    for (qsizetype row = kFirstKeywordRow; row < gridRows.size(); ++row) {
        const QStringList &cells = gridRows.at(row);
        bool isNumber = false;
        // cells.value() returns an empty string for a row too short to have a total, so a missing
        // total also reads as 0; a blank or non-numeric cell such as "n/a" gives 0.0 in the same
        // way.
        const double total = cells.value(kTotalColumn).toDouble(&isNumber);
        bars.append(KeywordBar{cells.value(0), isNumber ? total : 0.0});
    }
    std::stable_sort(bars.begin(), bars.end(),
                     [](const KeywordBar &a, const KeywordBar &b) { return a.total > b.total; });
    return bars;
}

} // namespace qm::gui
