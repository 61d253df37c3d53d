#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm::sitemap {

// The sitemaps protocol's bounds on one file.
struct SitemapLimits
{
    static constexpr qsizetype kMaxAddresses = 50000;
    static constexpr qint64 kMaxBytes = 50 * 1024 * 1024;

    qsizetype maxAddresses = kMaxAddresses;
    qint64 maxBytes = kMaxBytes; // uncompressed
};

// What one sitemap file says: the pages of a urlset, or the sitemaps an index names.
struct SitemapFile
{
    enum class Kind
    {
        Unreadable, // not a sitemap at all (not XML, another root element, damaged gzip)
        UrlSet,
        Index
    };
    Kind kind = Kind::Unreadable;
    // Each <loc> that is an absolute http(s) address, trimmed, in file order.
    QStringList addresses;
    // Why the file could not be read, or what of it was left unread or refused; one sentence
    // each. A file with problems may still have addresses: those read before them.
    QStringList problems;
};

// Reads a sitemap file's bytes (gzip-compressed or not) within the limits: past the address
// or byte limit the rest is left unread and a problem names the limit.
SitemapFile readSitemap(const QByteArray &body, const SitemapLimits &limits = {});

// The addresses a robots.txt names on its "Sitemap:" lines, which stand outside any group.
QStringList sitemapsInRobots(const QString &robotsText);

} // namespace qm::sitemap
