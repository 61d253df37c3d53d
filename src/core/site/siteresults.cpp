/*
 * Fills the crawl's row list and broken-link list from the newest records of the site tag list.
 * Both public listing operations go through listPage, and they differ only in whether each record
 * is tested for a broken page.
 */
#include "siteresults.h"

namespace qm::site {

namespace {

bool marksBrokenPage(const QString &content)
{
    // Only the first three characters are compared, so "404 page" and "4001" both match, while
    // "40" does not.
    const QStringView start = QStringView(content).left(3);
    return start == u"404" || start == u"400";
}

} // namespace

void SiteResults::listStartPage(const QList<qm::web::MetaEntry> &siteTags, int added)
{
    listPage(siteTags, added, false);
}

void SiteResults::listLinkedPage(const QList<qm::web::MetaEntry> &siteTags, int added)
{
    listPage(siteTags, added, true);
}

void SiteResults::clear()
{
    m_rows.clear();
    m_brokenLinks.clear();
}

void SiteResults::listPage(const QList<qm::web::MetaEntry> &siteTags, int added, bool testBroken)
{
    const qsizetype total = siteTags.size();
    // added is capped at the list size. With 5 records and added 8, first is 0 and all 5 are
    // listed; with added 0, first equals total and nothing is listed.
    const qsizetype first = total - qMin<qsizetype>(added, total);
    for (qsizetype at = total - 1; at >= first; --at) {
        const qm::web::MetaEntry &entry = siteTags.at(at);
        if (testBroken && marksBrokenPage(entry.content)) {
            m_brokenLinks.append(entry.pageUrl);
            return;
        }
        m_rows.append({entry.name, entry.content, entry.pageUrl});
    }
}

} // namespace qm::site
