#pragma once

#include "serpgrids.h"
#include "urlparts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::serp {

// The counts of the terms in one place of a page. A place that the page lacks is not
// counted: its words add nothing to the totals and its cells show "0".
struct PlaceCount
{
    bool found = false;
    qint64 words = 0;
    QList<qint64> counts; // one per term (for the whole page: per distinct term)
};

// The four places of one fetched page.
struct PageCounts
{
    PlaceCount title;
    PlaceCount description;
    PlaceCount keywords;
    PlaceCount wholePage; // always found; without regard to case, each distinct term once
};

// The per-place sums of a range: words, occurrences or shares.
struct PlaceTotals
{
    double title = 0;
    double description = 0;
    double keywords = 0;
    double wholePage = 0;
};

// Counts every term in the four places of a page. cs applies to title, description and
// keywords; the whole page is always read without regard to case.
PageCounts countPage(const QString &page, const QStringList &terms, Qt::CaseSensitivity cs);

// count × 100 / words (a place without words divides by 1), two decimals, halves to even,
// in shortest form.
QString densityText(qint64 count, qint64 words);

// One address's block of the result set grid: the address row, then one row per term with
// its rank, its page counts and its address-part counts with their densities.
GridRows resultBlockRows(const QString &address, qint64 rank, const QStringList &terms,
                         const PageCounts &page, const QList<UrlPartCount> &urlCounts);

// Adds a page's words to wordTotals and its term counts to termTotals, one entry per term.
void addPageTotals(const PageCounts &page, PlaceTotals &wordTotals, QList<PlaceTotals> &termTotals);

} // namespace qm::serp
