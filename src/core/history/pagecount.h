#pragma once

#include "site/siterow.h"

#include <QString>
#include <QStringList>

#include <unordered_set>

namespace qm::history {

// The pages a crawl listed, each counted once however many spellings list it (matched by
// pageKey): the pages of its rows and its broken links. The window's summary and a stored
// run's page count are this one count.
class PageCount
{
public:
    void addRows(const qm::site::SiteRows &rows);
    void addAddresses(const QStringList &addresses);
    void clear();

    qint64 pages() const { return m_pages; }

private:
    void add(const QString &url);

    // A large crawl lists many pages: a 64-bit digest of each key counts them in a few bytes
    // a page, where a clash of two keys is far less likely than any error of the count itself.
    std::unordered_set<quint64> m_keys;
    QString m_lastUrl;
    qint64 m_pages = 0;
};

} // namespace qm::history
