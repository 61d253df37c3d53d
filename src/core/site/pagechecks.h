#pragma once

#include "crawledpage.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

class LinkChecker;

// What a run's crawled pages name for checking: their links off the site, the things they
// load, or both. Read from each page's reply when it arrives, handed to the checker when the
// crawl uses the page, so that the checks are named in the order of use.
class PageChecks
{
public:
    using OnSite = std::function<bool(const QString &address)>;

    PageChecks(bool externalLinks, bool resources, OnSite onSite, LinkChecker &checker);

    // A reply arrived for page.
    void read(const qm::web::FetchResult &result, const CrawledPage &page);
    // The crawl used page: what it names goes to the checker, once per page.
    void used(const CrawledPage &page);

private:
    struct Named
    {
        QStringList links;
        QStringList resources;
    };

    bool m_externalLinks;
    bool m_resources;
    OnSite m_onSite;
    LinkChecker &m_checker;
    QHash<QString, Named> m_arrived; // by the request key of the page's final address
};

} // namespace qm::site
