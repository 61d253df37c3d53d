#pragma once

#include "auditbatch.h"
#include "crawledpage.h"
#include "crawlscope.h"

#include <QHash>
#include <QSet>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

// Gathers an audited run's page facts: read from each reply when it arrives, completed
// with depth and linking page when the crawl uses the page, handed out in the order of use.
// Facts wait here only between arrival and use.
class PageAuditor
{
public:
    // The run's scope, made from its start address, says which links are the site's.
    explicit PageAuditor(const ScopeRules &rules);
    // A reply arrived for the page fetched under page.address.
    void read(const qm::web::FetchResult &result, const CrawledPage &page);
    // The page fetched under page.address was shown by the browser engine: this is its body
    // as sent, told before the reply read as the engine showed it.
    void readSent(const qm::web::FetchResult &sent, const CrawledPage &page);
    // The crawl used the page under address, taken at depth, first linked from foundOn.
    void used(const QString &address, const CrawledPage &page, int depth, const QString &foundOn);
    // A stopped run goes on: these pages' facts and these addresses' answers are stored.
    void resumeFrom(const QStringList &pages, const QStringList &targets);
    // What the run's sitemaps list, handed out with the next batch.
    void addSitemaps(SitemapFindings findings) { m_batch.sitemaps = std::move(findings); }
    // What was used since the last call.
    AuditBatch takeBatch();
    bool hasBatch() const { return !m_batch.isEmpty(); }

private:
    ScopeRules m_rules;
    QHash<QString, qm::audit::PageFacts> m_arrived; // by the address fetched
    QHash<QString, qm::audit::PageFacts> m_sent;    // the same, as sent, when shown rendered
    QSet<QString> m_done;                           // final addresses handed out
    QSet<QString> m_targetsDone;                    // addresses whose answer is handed out
    AuditBatch m_batch;
};

} // namespace qm::site
