#include "pageauditor.h"

#include "audit/pagefactsreader.h"
#include "audit/scriptchanges.h"
#include "text/textsearch.h"
#include "web/fetchresult.h"
#include "web/linkextractor.h"
#include "web/resourcekey.h"

#include <QUrl>

namespace qm::site {

PageAuditor::PageAuditor(const ScopeRules &rules) : m_rules(rules) {}

void PageAuditor::read(const qm::web::FetchResult &result, const CrawledPage &page)
{
    qm::audit::PageFacts facts;
    facts.redirectLoop = result.errorNumber == qm::web::kRedirectLoop;
    // A loop has no final page: it is listed under the address the link asked for.
    facts.address = qm::web::resourceKey(facts.redirectLoop ? page.address : page.finalAddress);
    qm::audit::readAnswer(facts, result);
    facts.failure = page.reason;
    qm::audit::readPageFacts(facts, page.ok ? result.text : QString(), page.disallowed);
    if (const auto sent = m_sent.constFind(page.address); sent != m_sent.cend()) {
        facts.scripts = qm::audit::compareRendering(sent->page, facts.page);
        // The size is the answer's, not that of the document the scripts made of it.
        facts.bytes = sent->bytes;
        m_sent.erase(sent);
    }
    // Only on-site links are kept; the others are counted.
    QList<qm::audit::PageLink> onSiteLinks;
    for (qm::audit::PageLink &link : facts.page.links) {
        if (m_rules.isOnSite(link.to))
            onSiteLinks.append(std::move(link));
        else
            ++facts.externalOutlinks;
    }
    facts.page.links = std::move(onSiteLinks);
    facts.outlinks = int(facts.page.links.size());
    m_arrived.insert(page.address, std::move(facts));
}

void PageAuditor::readSent(const qm::web::FetchResult &sent, const CrawledPage &page)
{
    qm::audit::PageFacts facts;
    facts.address = qm::web::resourceKey(page.finalAddress);
    qm::audit::readAnswer(facts, sent);
    qm::audit::readPageFacts(facts, sent.text, false);
    m_sent.insert(page.address, std::move(facts));
}

void PageAuditor::used(const QString &address, const CrawledPage &page, int depth,
                       const QString &foundOn)
{
    const QString linked = qm::web::resourceKey(address);
    // A loop has no final page: it stands under the address the link asked for.
    const QString final =
        page.problem == qm::web::kRedirectLoop ? linked : qm::web::resourceKey(page.finalAddress);
    if (!m_targetsDone.contains(linked)) {
        m_targetsDone.insert(linked);
        m_batch.targets.append({linked, page.status, final, page.isProblem()});
    }
    const auto arrived = m_arrived.find(page.address);
    if (m_done.contains(final)) {
        if (arrived != m_arrived.end())
            m_arrived.erase(arrived);
        return;
    }
    m_done.insert(final);
    qm::audit::PageFacts facts;
    if (arrived != m_arrived.end()) {
        facts = std::move(*arrived);
        m_arrived.erase(arrived);
    } else {
        // Its reply was read for another run of the page: what the page itself says.
        facts.address = final;
        facts.status = page.status;
        facts.failure = page.reason;
        qm::audit::readPageFacts(facts, QString(), page.disallowed);
    }
    facts.depth = depth;
    facts.foundOn = foundOn;
    m_batch.pages.append(std::move(facts));
}

void PageAuditor::resumeFrom(const QStringList &pages, const QStringList &targets)
{
    for (const QString &page : pages)
        m_done.insert(page);
    for (const QString &target : targets)
        m_targetsDone.insert(target);
}

AuditBatch PageAuditor::takeBatch()
{
    return std::exchange(m_batch, {});
}

} // namespace qm::site
