#include "standardpolicy.h"

#include "stringpool.h"

#include "text/textsearch.h"
#include "web/characterreferences.h"
#include "web/fetchresult.h"
#include "web/linkextractor.h"
#include "web/metatagstore.h"
#include "web/resourcekey.h"
#include "web/standardlinks.h"

#include <QUrl>

namespace qm::site {

using qm::web::resourceKey;

namespace {

constexpr int kLastLevel = 4;

QString hostKey(const QString &host)
{
    const QString lower = host.toLower();
    return lower.startsWith(u"www.") ? lower.mid(4) : lower;
}

} // namespace

bool StandardPolicy::onSite(const QString &address) const
{
    const QUrl url(address);
    const QString scheme = url.scheme();
    return (scheme == u"http" || scheme == u"https") && hostKey(url.host()) == m_host;
}

void StandardPolicy::read(const qm::web::FetchResult &result, CrawledPage &page,
                          StringPool &pool) const
{
    page.html = qm::web::isHtmlContentType(result.contentType);
    if (!page.html || page.isProblem())
        return;
    QStringList links;
    for (const QString &link : qm::web::readStandardLinks(result.text, page.finalAddress)) {
        if (onSite(link))
            links.append(pool.intern(link));
    }
    page.links = links;
    page.tags = qm::web::MetaTagStore::readMetaTags(result.text);
    for (qm::web::MetaEntry &tag : page.tags)
        tag.content =
            qm::web::decodeCharacterReferences(tag.content, qm::web::ReferenceContext::Attribute);
}

void StandardPolicy::begin(const QString &startText)
{
    m_start = qm::web::withWebScheme(text::trimBlanks(startText).toString());
    m_host = hostKey(QUrl(m_start, QUrl::TolerantMode).host());
    m_started = false;
    m_level = 1;
    m_current.clear();
    m_next = 0;
    m_collected.clear();
    m_seen.clear();
    m_listed.clear();
    m_broken.clear();
}

bool StandardPolicy::step(CrawlContext &context)
{
    if (!m_started)
        return takeStart(context);
    if (m_next < m_current.size())
        return takeNext(context);
    return nextLevel(context);
}

bool StandardPolicy::takeStart(CrawlContext &context)
{
    if (m_host.isEmpty()) {
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    const CrawledPage *page = context.take(m_start, 0);
    if (!page)
        return false;
    m_started = true;
    if (page->isProblem() || !page->html) {
        context.pageDone(m_start, *page, QString());
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    const QString listedAs = resourceKey(page->finalAddress);
    m_seen.insert(resourceKey(m_start));
    m_seen.insert(listedAs);
    m_listed.insert(listedAs);
    context.listPage(*page, listedAs, true);
    collectLinks(*page, listedAs);
    context.pageDone(m_start, *page, QString());
    m_current = std::exchange(m_collected, {});
    for (const FoundLink &link : std::as_const(m_current))
        context.prefetch(link.address, 1);
    return true;
}

bool StandardPolicy::takeNext(CrawlContext &context)
{
    const FoundLink link = m_current.at(m_next);
    const CrawledPage *page = context.take(link.address, m_level);
    if (!page)
        return false;
    ++m_next;
    const QString finalKey = resourceKey(page->finalAddress);
    // A redirect to an address already met adds nothing, nor does a page listed already.
    const bool met =
        m_listed.contains(finalKey) || (finalKey != link.address && m_seen.contains(finalKey));
    if (page->isProblem()) {
        if (!m_broken.contains(finalKey)) {
            m_broken.insert(finalKey);
            context.addBrokenLink(finalKey);
        }
    } else if (page->html && !met) {
        m_seen.insert(finalKey);
        m_listed.insert(finalKey);
        context.listPage(*page, finalKey, true);
        if (m_level < kLastLevel)
            collectLinks(*page, finalKey);
    }
    context.pageDone(link.address, *page, link.foundOn);
    return true;
}

bool StandardPolicy::nextLevel(CrawlContext &context)
{
    if (m_level == kLastLevel) {
        context.endFinished();
        return false;
    }
    ++m_level;
    context.beginLevel(m_level);
    m_current = std::exchange(m_collected, {});
    m_next = 0;
    return true;
}

void StandardPolicy::collectLinks(const CrawledPage &page, const QString &listedAs)
{
    for (const QString &link : page.links) {
        if (!m_seen.contains(link)) {
            m_seen.insert(link);
            m_collected.append({link, listedAs});
        }
    }
}

bool StandardPolicy::seed(CrawlContext &context, const QList<SeedAddress> &seeds)
{
    QList<FoundLink> fresh;
    for (const SeedAddress &seed : seeds) {
        const QString key = resourceKey(seed.address);
        if (!m_seen.contains(key) && onSite(key)) {
            m_seen.insert(key);
            fresh.append({key, seed.foundOn});
        }
    }
    if (fresh.isEmpty())
        return false;
    m_level = 1;
    m_current = std::move(fresh);
    m_next = 0;
    m_collected.clear();
    for (const FoundLink &link : std::as_const(m_current))
        context.prefetch(link.address, 1);
    return true;
}

void StandardPolicy::expand(CrawlContext &context, const CrawledPage &page, int depth)
{
    for (const QString &link : page.links)
        context.prefetch(link, depth + 1);
}

} // namespace qm::site
