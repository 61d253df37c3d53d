#pragma once

#include "gapanalysis.h"

#include <QList>
#include <QStringList>

namespace qm::serp {

// The gap report as rows of text, a header row first; the window, the command line and the
// files show the same rows.

// One row a page (top pages by rank, then the user's page marked "Yours"): rank, address,
// failure, title, description, H1, word count, headings, structured data, indexable,
// canonical, TTFB, size, then per term its counts by place ("Address 1, Title 2").
QList<QStringList> gapPageRows(const GapReport &report, const QStringList &terms);

// One row a term and place: term, place, top pages using it (of those read), the user's count.
QList<QStringList> gapTermRows(const GapReport &report);

// One row a figure: name, the top pages' median, the user's value ("" when not known).
QList<QStringList> gapSummaryRows(const GapReport &report);

} // namespace qm::serp
