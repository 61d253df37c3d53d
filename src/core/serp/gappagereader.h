#pragma once

#include "gapanalysis.h"

namespace qm::web {
struct FetchResult;
}

namespace qm::serp {

// A fetched page as the gap analysis compares it, read with the site audit's facts reader:
// title, description, headings, words, image alt texts, JSON-LD types, indexability,
// canonical, TTFB and size. A page that failed, answered 400 or more or is not HTML carries
// its failure and nothing else.
GapPageInput readGapPage(const QString &address, const web::FetchResult &result);

} // namespace qm::serp
