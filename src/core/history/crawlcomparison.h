#pragma once

#include "crawlrecords.h"

#include <QList>
#include <QStringList>

namespace qm::history {

// A tag whose contents on one page differ between two runs. A page's contents of one tag
// name are its distinct contents in order, one per line; a tag the page lost has an empty
// new text, a tag it gained an empty old one.
struct ContentChange
{
    QString url;
    QString name;
    QString oldContent;
    QString newContent;

    friend bool operator==(const ContentChange &, const ContentChange &) = default;
};

// What changed from an older run to a newer one, page by page (pages matched by pageKey).
// A page of a run is one that has rows, is a broken link or is a problem; it is broken when
// it is a broken link or a problem.
//  - added: pages of the newer run only; removed: pages of the older run only;
//  - broken: pages broken in the newer run that were not broken in the older (new pages
//    included); mended: pages broken in the older run that the newer lists sound;
//  - changed: per page sound in both and per tag name, the contents that differ.
// Each list follows the order pages first appear in (removed: the older run's order).
struct CrawlComparison
{
    QStringList added;
    QStringList removed;
    QStringList broken;
    QStringList mended;
    QList<ContentChange> changed;

    bool isEmpty() const
    {
        return added.isEmpty() && removed.isEmpty() && broken.isEmpty() && mended.isEmpty() &&
               changed.isEmpty();
    }
};

CrawlComparison compareCrawls(const StoredCrawl &older, const StoredCrawl &newer);

} // namespace qm::history
