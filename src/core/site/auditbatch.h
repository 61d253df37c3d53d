#pragma once

#include "sitemapfindings.h"

#include "audit/pagefacts.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm::site {

// How one address a page links to answered when the crawl took it.
struct LinkTarget
{
    QString address;      // as linked, in its resource-key form
    int status = 0;       // 0 without an answer
    QString finalAddress; // where redirects ended
    bool failed = false;  // no answer, or 400 or more
};

// What an audited run committed since its last report: the facts of the pages used, in the
// order they were used, and how each address taken answered.
struct AuditBatch
{
    QList<qm::audit::PageFacts> pages;
    QList<LinkTarget> targets;
    // Once, at the end of a run that checked its sitemaps.
    std::optional<SitemapFindings> sitemaps;

    bool isEmpty() const { return pages.isEmpty() && targets.isEmpty() && !sitemaps; }
};

} // namespace qm::site
