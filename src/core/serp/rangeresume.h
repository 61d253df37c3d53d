#pragma once

#include "pagecounts.h"
#include "serpgrids.h"
#include "urlpartstatistics.h"

#include <QList>
#include <QStringList>

namespace qm::serp {

// What the end of a range reads to write its resume rows.
struct RangeFigures
{
    QStringList terms;
    QList<PlaceTotals> termTotals;    // per term, occurrences per place
    PlaceTotals placeWordTotals;      // words per place over the pages analysed
    QList<UrlPartSummary> urlSummary; // per term
    QList<qint64> topSubdomainCounts; // per term, over the first ten addresses collected
    double subdomainWordTotal = 0;
};

// One row per term and the tinted row that closes the range: place totals with their shares
// of the place's words, address-part totals with their shares, the subdomain count of the
// first ten addresses with its whole-number share of the subdomain words.
GridRows rangeResumeRows(const RangeFigures &figures);

} // namespace qm::serp
