#pragma once

#include "pagefacts.h"

#include <QString>

namespace qm::web {
struct FetchResult;
}

namespace qm::audit {

// Fills the answer's part of facts from a fetch: status, content type, bytes, the clocks,
// the redirect hops, X-Robots-Tag and the Link header's canonical (read against
// facts.address, which is set first).
void readAnswer(PageFacts &facts, const qm::web::FetchResult &result);

// Completes facts whose answer is filled in (address, status, contentType, xRobotsTag,
// linkCanonical): reads the body when it is an HTML page and decides its indexability.
// blocked: robots.txt kept the crawl from it. With texts, an HTML page's texts by place too.
void readPageFacts(PageFacts &facts, const QString &body, bool blocked, HtmlTexts *texts = nullptr);

// Why the page can or cannot be indexed; the first reason that holds, in this order:
// blocked, status, not HTML, noindex, canonicalised.
Indexability decideIndexability(const PageFacts &facts, bool blocked);

// Whether a robots directive list (meta robots or X-Robots-Tag) forbids indexing: a
// comma-separated noindex or none, letter case ignored. Directives for a named crawler
// ("otherbot: noindex") are not ours.
bool forbidsIndexing(QStringView directives);

// The value of a Link header's rel="canonical" target resolved against the page, or empty.
QString canonicalFromLinkHeader(QStringView header, const QString &pageAddress);

} // namespace qm::audit
