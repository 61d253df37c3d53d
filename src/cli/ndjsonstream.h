#pragma once

#include "audit/auditissue.h"

#include <QJsonObject>
#include <QList>

namespace qm::site {
class SiteCrawl;
} // namespace qm::site

namespace qm::cli {

// --ndjson: one JSON object per line on standard output, written as each page is done, so a
// pipeline reads a crawl of any size without holding it: {"type":"page",...} for every page
// (the facts of the JSON result's pages, less inlinks, known only at the end), then one
// {"type":"summary",...}.
class NdjsonStream
{
public:
    // Starts writing the pages the crawl hands out from now on.
    explicit NdjsonStream(qm::site::SiteCrawl &crawl);

    int pagesWritten() const { return m_pages; }
    // The last line: pages written, each issue's id, severity and page count, and what more
    // is in summary (stopped, fetches, messages, the run).
    void finish(QJsonObject summary, const QList<qm::audit::SiteIssue> &issues);

private:
    int m_pages = 0;
};

} // namespace qm::cli
