#pragma once

#include "crawlstore.h"

#include "audit/auditissue.h"
#include "audit/pagefacts.h"
#include "site/auditbatch.h"

#include <QList>
#include <QString>

#include <functional>

class QSqlDatabase;

namespace qm::history {

// A stored on-site link with how its target answered.
struct StoredLink
{
    QString from;
    QString to;
    QString anchor;
    QString rel;
    int status = -1;      // where the target's redirects ended; -1: the crawl never took it
    QString finalAddress; // where its redirects ended; empty when never taken

    friend bool operator==(const StoredLink &, const StoredLink &) = default;
};

// The audit part of a crawl store: page facts and links written as an audited run goes, the
// issues over the site worked out from them with SQL when it ends, so memory does not grow
// with the site. A call that fails says why in its result; nothing throws.
class AuditStore
{
public:
    explicit AuditStore(CrawlStore &store) : m_store(store) {}

    // One transaction: the pages (with their on-site links) and the answers of addresses taken.
    StoreStatus appendBatch(qint64 run, const qm::site::AuditBatch &batch);
    // Counts each page's inlinks and writes the run's issues; the run is audited from then on.
    StoreStatus finishAudit(qint64 run, const qm::audit::AuditThresholds &thresholds);

    // False as well when the store cannot say.
    bool isAudited(qint64 run);
    // In the order the crawl used them; links are not filled in (see forEachLink).
    StoreStatus forEachPage(qint64 run,
                            const std::function<void(const qm::audit::PageFacts &)> &visit);
    StoreStatus forEachLink(qint64 run, const std::function<void(const StoredLink &)> &visit);
    // Every issue found, in the order of issueKinds(), each with its pages in address order;
    // kinds the run does not have are left out.
    StoreResult<QList<qm::audit::SiteIssue>> issues(qint64 run);
    // The indexable pages that answered 200, in the order the crawl used them (a sitemap's).
    StoreResult<QStringList> indexablePages(qint64 run);

    // The store's connection, for readers of the audit tables.
    QSqlDatabase database() const;

private:
    StoreStatus writeIssues(qint64 run, const qm::audit::AuditThresholds &thresholds);

    CrawlStore &m_store;
};

} // namespace qm::history
