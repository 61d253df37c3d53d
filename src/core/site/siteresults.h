#pragma once

#include "siterow.h"

#include "web/metaentry.h"

#include <QList>
#include <QStringList>

namespace qm::site {

// The crawl's two result lists and the two operations that fill them from the site tag list:
// the start page's records are listed as they are, every other page's records are first
// tested for a broken page.
class SiteResults
{
public:
    // Lists the last `added` records of siteTags (those of the page just scanned), from the
    // last one back to the first.
    void listStartPage(const QList<qm::web::MetaEntry> &siteTags, int added);

    // As listStartPage, but a record whose content begins with "404" or "400" puts its page
    // in the broken-link list and ends the page's listing; the rows already listed stay.
    void listLinkedPage(const QList<qm::web::MetaEntry> &siteTags, int added);

    void addSeparator(const QString &caption) { m_rows.append(SiteRow::separator(caption)); }
    void addBrokenLink(const QString &address) { m_brokenLinks.append(address); }
    void clear();
    // Lets go of the rows listed so far; the broken links stay.
    void releaseRows() { m_rows = SiteRows(); }

    const SiteRows &rows() const { return m_rows; }
    const QStringList &brokenLinks() const { return m_brokenLinks; }

private:
    void listPage(const QList<qm::web::MetaEntry> &siteTags, int added, bool testBroken);

    SiteRows m_rows;
    QStringList m_brokenLinks;
};

} // namespace qm::site
