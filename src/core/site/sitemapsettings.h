#pragma once

#include <QStringList>

namespace qm::site {

// Whether and how an audited standard run compares the site's sitemaps with its links.
struct SitemapSettings
{
    bool check = false;     // on: sitemaps are read and their pages checked
    QStringList named;      // read these; none: those robots.txt names, and /sitemap.xml
    bool startFrom = false; // the crawl also starts from the pages the sitemaps list

    friend bool operator==(const SitemapSettings &, const SitemapSettings &) = default;
};

} // namespace qm::site
