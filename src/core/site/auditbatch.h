#pragma once

#include "audit/pagefacts.h"

#include <QList>
#include <QString>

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

    bool isEmpty() const { return pages.isEmpty() && targets.isEmpty(); }
};

} // namespace qm::site
