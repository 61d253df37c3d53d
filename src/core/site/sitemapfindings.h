#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::site {

// What the sitemaps of a run list, and which of their pages the links reached.
struct SitemapFindings
{
    struct Entry
    {
        QString address;      // in its resource-key form
        QString sitemap;      // the first file that lists it
        bool reached = false; // the link crawl from the start page came to it
    };
    struct Problem
    {
        QString sitemap;
        QString reason;
    };
    QList<Entry> entries; // each address once, in the order the files list them
    QStringList filesRead;
    QList<Problem> problems;
};

} // namespace qm::site
