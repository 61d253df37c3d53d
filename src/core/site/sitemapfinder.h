#pragma once

#include "sitemapfindings.h"
#include "sitemapsettings.h"

#include "sitemap/sitemapreader.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace qm::web {
class FetchReply;
struct FetchResult;
} // namespace qm::web

namespace qm::site {

// Finds and reads a site's sitemaps one file at a time: those named, or those robots.txt names
// and /sitemap.xml (a missing /sitemap.xml is no problem: it was only a guess). Index files
// are followed to a bounded depth and each file is fetched once. Only addresses on the site
// are kept.
class SitemapFinder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxIndexDepth = 2; // an index named by an index is still read
    static constexpr int kMaxFiles = 1000;

    using Fetch = std::function<qm::web::FetchReply *(const QString &address)>;
    using OnSite = std::function<bool(const QString &address)>;

    SitemapFinder(Fetch fetch, OnSite onSite, QObject *parent = nullptr);

    void setLimits(const qm::sitemap::SitemapLimits &limits) { m_limits = limits; }
    // Starts reading from the site's start address; finished() comes through the event loop.
    void start(const QString &startAddress, const SitemapSettings &settings);
    // Drops what is in flight; finished() does not come.
    void stop();
    const SitemapFindings &findings() const { return m_findings; }

signals:
    void finished();

private:
    struct File
    {
        QString address;
        int depth = 0;
        bool guessed = false; // /sitemap.xml, tried without being named
    };

    void queue(const File &file);
    void next();
    void readRobots(const qm::web::FetchResult &result);
    void readFile(const File &file, const qm::web::FetchResult &result);
    void problem(const QString &sitemap, const QString &reason);

    Fetch m_fetch;
    OnSite m_onSite;
    qm::sitemap::SitemapLimits m_limits;
    QString m_origin; // "scheme://host[:port]"
    std::deque<File> m_queue;
    QSet<QString> m_queued; // resource keys of the files queued or read
    QSet<QString> m_listed; // resource keys of the addresses found
    bool m_tooMany = false;
    SitemapFindings m_findings;
    quint64 m_generation = 0;
};

} // namespace qm::site
