/*
 * Finds a site's sitemaps and collects the on-site page addresses they list, reading one file at a
 * time. start resets the findings and queues either the named sitemaps or, when none are named,
 * the sitemap lines of robots.txt followed by a guessed /sitemap.xml. next fetches the front of
 * the queue and readFile reads the reply; next then runs again until the queue is empty, when
 * finished is emitted. Index files queue their children, within a nesting depth and a file limit.
 * stop bumps a generation number so that late replies are dropped.
 */
#include "sitemapfinder.h"

#include "web/fetchresult.h"
#include "web/pagefetcher.h"
#include "web/resourcekey.h"

#include <QMetaObject>
#include <QUrl>

namespace qm::site {

namespace {

// Gives the reason a file did not arrive. A status other than 200 is named, as in "answered 404";
// with no status, the fetch's error text is used, or a plain phrase when that text is empty.
QString fetchFailure(const qm::web::FetchResult &result)
{
    if (result.httpStatus != 0 && result.httpStatus != 200)
        return QStringLiteral("answered %1").arg(result.httpStatus);
    return result.errorText.isEmpty() ? QStringLiteral("could not be fetched") : result.errorText;
}

bool arrived(const qm::web::FetchResult &result)
{
    // Only a successful fetch that answered exactly 200 counts; every other status is treated as
    // not arrived.
    return result.ok() && result.httpStatus == 200;
}

} // namespace

SitemapFinder::SitemapFinder(Fetch fetch, OnSite onSite, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_onSite(std::move(onSite))
{
}

void SitemapFinder::start(const QString &startAddress, const SitemapSettings &settings)
{
    stop();
    m_findings = {};
    m_queue.clear();
    m_queued.clear();
    m_listed.clear();
    m_tooMany = false;
    const QUrl start(startAddress);
    m_origin = start
                   .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                             QUrl::RemoveUserInfo)
                   .toString();
    for (const QString &named : settings.named)
        queue({named, 0, false});
    // Captured so that a queued call or reply left over from an earlier start is ignored.
    const quint64 generation = m_generation;
    if (!settings.named.isEmpty()) {
        // Queued so that nothing is fetched or emitted from inside start().
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    next();
            },
            Qt::QueuedConnection);
        return;
    }
    qm::web::FetchReply *reply = m_fetch(m_origin + QStringLiteral("/robots.txt"));
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, generation](const qm::web::FetchResult &result) {
                if (generation != m_generation)
                    return;
                readRobots(result);
                next();
            });
}

void SitemapFinder::stop()
{
    ++m_generation;
}

void SitemapFinder::readRobots(const qm::web::FetchResult &result)
{
    if (arrived(result)) {
        for (const QString &address : qm::sitemap::sitemapsInRobots(result.text))
            queue({address, 0, false});
    }
    // Queued after the robots.txt lines and marked guessed, so a failed fetch here adds no
    // problem. The key check drops it when robots.txt already named it.
    queue({m_origin + QStringLiteral("/sitemap.xml"), 0, true});
}

void SitemapFinder::queue(const File &file)
{
    const QString key = qm::web::resourceKey(file.address);
    // Different spellings of the same resource are queued and fetched only once per start.
    if (m_queued.contains(key))
        return;
    m_queued.insert(key);
    m_queue.push_back(file);
}

void SitemapFinder::next()
{
    if (m_queue.empty()) {
        emit finished();
        return;
    }
    const File file = m_queue.front();
    m_queue.pop_front();
    const quint64 generation = m_generation;
    qm::web::FetchReply *reply = m_fetch(file.address);
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, generation, file](const qm::web::FetchResult &result) {
                if (generation != m_generation)
                    return;
                readFile(file, result);
                next();
            });
}

void SitemapFinder::readFile(const File &file, const qm::web::FetchResult &result)
{
    if (!arrived(result)) {
        if (!file.guessed)
            problem(file.address, fetchFailure(result));
        return;
    }
    const qm::sitemap::SitemapFile read = qm::sitemap::readSitemap(result.bytes, m_limits);
    // A guessed address that answers with something else (a page saying "not found") is
    // simply not a sitemap.
    if (file.guessed && read.kind == qm::sitemap::SitemapFile::Kind::Unreadable)
        return;
    for (const QString &reason : read.problems)
        problem(file.address, reason);
    if (read.kind == qm::sitemap::SitemapFile::Kind::Unreadable)
        return;
    m_findings.filesRead.append(file.address);
    if (read.kind == qm::sitemap::SitemapFile::Kind::Index) {
        // Files queued at the top level have depth 0, and each index level adds one. An index at
        // kMaxIndexDepth is read, but its children are not queued.
        if (file.depth >= kMaxIndexDepth) {
            problem(file.address,
                    QStringLiteral("an index nested more than %1 deep is not followed")
                        .arg(kMaxIndexDepth));
            return;
        }
        for (const QString &child : read.addresses) {
            // m_queued holds every file queued since start, read ones included, so this caps the
            // total number of files per run. The problem is reported only once.
            if (m_queued.size() >= kMaxFiles) {
                if (!m_tooMany)
                    problem(file.address, QStringLiteral("more than %1 sitemap files: the rest "
                                                         "are not read")
                                              .arg(kMaxFiles));
                m_tooMany = true;
                break;
            }
            queue({child, file.depth + 1, false});
        }
        return;
    }
    qsizetype offSite = 0;
    for (const QString &address : read.addresses) {
        // Entries are stored by resource key, each with the first sitemap that listed it. Off-site
        // addresses are only counted, and a repeated key is skipped.
        const QString key = qm::web::resourceKey(address);
        if (!m_onSite(key)) {
            ++offSite;
            continue;
        }
        if (m_listed.contains(key))
            continue;
        m_listed.insert(key);
        m_findings.entries.append({key, file.address});
    }
    if (offSite > 0)
        problem(file.address,
                QStringLiteral("%1 address(es) on another site left out").arg(offSite));
}

void SitemapFinder::problem(const QString &sitemap, const QString &reason)
{
    m_findings.problems.append({sitemap, reason});
}

} // namespace qm::site
