/*
 * Collects, for each arrived HTML page without a problem, the off-site links and the loaded
 * resources it names, then hands them to the link checker only when the crawl uses that page.
 * read() parses the reply and stores what it found under the request key of the page's final
 * address. used() looks up the same key, removes the entry and adds each address to the checker,
 * so a page used twice hands its addresses out only once.
 */
#include "pagechecks.h"

#include "linkchecker.h"

#include "audit/htmlfacts.h"
#include "web/fetchresult.h"
#include "web/resourcekey.h"

namespace qm::site {

PageChecks::PageChecks(bool externalLinks, bool resources, OnSite onSite, LinkChecker &checker)
    : m_externalLinks(externalLinks), m_resources(resources), m_onSite(std::move(onSite)),
      m_checker(checker)
{
}

void PageChecks::read(const qm::web::FetchResult &result, const CrawledPage &page)
{
    if (page.isProblem() || !page.html)
        return;
    // The audit's reading of the page: links and what it loads, resolved as a browser does.
    const qm::audit::HtmlFacts facts = qm::audit::readHtmlFacts(result.text, page.finalAddress);
    Named named;
    if (m_externalLinks) {
        for (const qm::audit::PageLink &link : facts.links) {
            // Only links that the on-site test rejects are kept, so every stored link goes to the
            // checker marked external.
            if (!m_onSite(link.to))
                named.links.append(link.to);
        }
    }
    if (m_resources)
        named.resources = facts.resources;
    // A page that names nothing stores no entry, and used() returns at once for it.
    if (!named.links.isEmpty() || !named.resources.isEmpty())
        m_arrived.insert(qm::web::requestKey(page.finalAddress), std::move(named));
}

void PageChecks::used(const CrawledPage &page)
{
    const auto found = m_arrived.find(qm::web::requestKey(page.finalAddress));
    if (found == m_arrived.end())
        return;
    const Named named = std::move(*found);
    m_arrived.erase(found);
    const QString from = qm::web::resourceKey(page.finalAddress);
    for (const QString &link : named.links)
        m_checker.add(link, true, CheckUse::Link, from);
    for (const QString &resource : named.resources)
        m_checker.add(resource, !m_onSite(resource), CheckUse::Resource, from);
}

} // namespace qm::site
