/*
 * Runs a breadth-first link crawl, one page per step: step takes the start page first, then each
 * link of the current level in order, then promotes the collected links to the next level. Three
 * sets keep each resource once: m_seen holds every key met, m_listed the final addresses listed,
 * and m_broken those reported broken. Links the scope does not admit wait in m_leftOut and are
 * reported after their page is done. Every queued and taken address goes into m_journal, so that
 * resume can rebuild the level, the position within it and the next level from a stored run.
 */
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

void StandardPolicy::read(const qm::web::FetchResult &result, CrawledPage &page,
                          StringPool &pool) const
{
    // page.html is set before the early return, so it holds even for non-HTML or problem pages,
    // which get no links or tags.
    page.html = qm::web::isHtmlContentType(result.contentType);
    if (!page.html || page.isProblem())
        return;
    QStringList links;
    for (const QString &link : qm::web::readStandardLinks(result.text, page.finalAddress)) {
        // Links off the site are dropped here. Those kept are interned, so the many repeats across
        // pages share storage while the pool is sharing.
        if (m_rules.isOnSite(link))
            links.append(pool.intern(link));
    }
    page.links = links;
    page.tags = qm::web::MetaTagStore::readMetaTags(result.text);
    // Tag contents are attribute text, so character references in them are decoded as they would
    // be in an attribute.
    for (qm::web::MetaEntry &tag : page.tags)
        tag.content =
            qm::web::decodeCharacterReferences(tag.content, qm::web::ReferenceContext::Attribute);
}

void StandardPolicy::begin(const QString &startText)
{
    // The scope rules are built from the cleaned start address, so begin must run before step or
    // resume.
    m_start = qm::web::withWebScheme(text::trimBlanks(startText).toString());
    m_rules = ScopeRules(m_scope, m_start);
    m_started = false;
    m_level = 1;
    m_current.clear();
    m_next = 0;
    m_collected.clear();
    m_seen.clear();
    m_listed.clear();
    m_broken.clear();
    m_leftOut.clear();
    m_journal = {};
}

bool StandardPolicy::step(CrawlContext &context)
{
    // The start page comes first. After it, the current level is taken link by link, and the next
    // level begins only once that level is used up.
    if (!m_started)
        return takeStart(context);
    if (m_next < m_current.size())
        return takeNext(context);
    return nextLevel(context);
}

bool StandardPolicy::takeStart(CrawlContext &context)
{
    // A start address with no host ends the run as not found before anything is taken.
    if (QUrl(m_start, QUrl::TolerantMode).host().isEmpty()) {
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    const CrawledPage *page = context.take(m_start, 0);
    // With no page, step returns false and m_started stays unset, so a later step tries the start
    // again.
    if (!page)
        return false;
    m_started = true;
    // A start page that failed or is not HTML is still reported done before the run ends.
    if (page->isProblem() || !page->html) {
        context.pageDone(m_start, *page, QString());
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    const QString listedAs = resourceKey(page->finalAddress);
    // Both the start as given and where it ended up are marked seen, so a link back to either is
    // not queued again. The start is listed under its final address.
    m_seen.insert(resourceKey(m_start));
    m_seen.insert(listedAs);
    m_listed.insert(listedAs);
    context.listPage(*page, listedAs, true);
    m_journal.queued.append({m_start, 0, QString()});
    noteTaken(m_start, *page, TakenAs::Listed);
    collectLinks(*page, listedAs, 1);
    context.pageDone(m_start, *page, QString());
    // The start's links become level 1 and are all prefetched at once, leaving m_collected empty
    // for level 2.
    m_current = std::exchange(m_collected, {});
    for (const FoundLink &link : std::as_const(m_current))
        context.prefetch(link.address, 1);
    flushLeftOut(context);
    return true;
}

bool StandardPolicy::takeNext(CrawlContext &context)
{
    const FoundLink link = m_current.at(m_next);
    const CrawledPage *page = context.take(link.address, m_level);
    // A null page leaves m_next unchanged, so the same link is asked for again on the next step.
    if (!page)
        return false;
    ++m_next;
    // The page is judged by where it ended up, not by the link: a link to /a that redirects to /b
    // is listed as /b.
    const QString finalKey = resourceKey(page->finalAddress);
    // A redirect to an address already met adds nothing, nor does a page listed already.
    const bool met =
        m_listed.contains(finalKey) || (finalKey != link.address && m_seen.contains(finalKey));
    TakenAs as = TakenAs::Used;
    if (page->isProblem()) {
        // A broken final address is reported once. A second link to it is only noted as Used.
        if (!m_broken.contains(finalKey)) {
            m_broken.insert(finalKey);
            context.addBrokenLink(finalKey);
            as = TakenAs::Broken;
        }
    } else if (page->html && !met) {
        // Only HTML pages not yet met are listed. Below the last level, their links are also
        // collected for the next level.
        m_seen.insert(finalKey);
        m_listed.insert(finalKey);
        context.listPage(*page, finalKey, true);
        as = TakenAs::Listed;
        if (!isLastLevel())
            collectLinks(*page, finalKey, m_level + 1);
    }
    // Every taken link is journaled and reported done, whether it was listed, broken or merely
    // used.
    noteTaken(link.address, *page, as);
    context.pageDone(link.address, *page, link.foundOn);
    flushLeftOut(context);
    return true;
}

bool StandardPolicy::nextLevel(CrawlContext &context)
{
    // Without a depth limit the run ends when a level finds nothing new.
    if (isLastLevel() || (m_scope.depth <= 0 && m_collected.isEmpty())) {
        // With depth 3, levels 1 to 3 are taken and the run ends after level 3. With depth 0, it
        // goes on as long as each level collects new links.
        context.endFinished();
        return false;
    }
    ++m_level;
    context.beginLevel(m_level);
    // The links collected while this level was taken become the new level, read from its first
    // link.
    m_current = std::exchange(m_collected, {});
    m_next = 0;
    return true;
}

void StandardPolicy::collectLinks(const CrawledPage &page, const QString &listedAs, int depth)
{
    // A link is marked seen whether or not it is admitted, so a left-out link is reported only
    // once, at the first page that finds it.
    for (const QString &link : page.links) {
        if (!m_seen.contains(link)) {
            m_seen.insert(link);
            if (m_rules.admits(link)) {
                m_collected.append({link, listedAs});
                // The journal records the depth at which the link will be taken.
                m_journal.queued.append({link, depth, listedAs});
            } else {
                m_leftOut.append({link, listedAs});
            }
        }
    }
}

bool StandardPolicy::seed(CrawlContext &context, const QList<SeedAddress> &seeds)
{
    QList<FoundLink> fresh;
    for (const SeedAddress &seed : seeds) {
        const QString key = resourceKey(seed.address);
        // Seeds that are new and admitted restart the crawl at level 1, using their resource keys
        // as the addresses to take.
        if (!m_seen.contains(key) && m_rules.admits(key)) {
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

// Links left out are named after the page that found them is done, as a run taking them
// in order would meet them.
void StandardPolicy::flushLeftOut(CrawlContext &context)
{
    for (const FoundLink &link : std::as_const(m_leftOut))
        context.leaveOut(link.address, link.foundOn);
    m_leftOut.clear();
}

void StandardPolicy::expand(CrawlContext &context, const CrawledPage &page, int depth)
{
    // Prefetches the given page's admitted links one level ahead, but only when the scope's
    // allowsDepth admits depth + 1.
    if (!m_scope.allowsDepth(depth + 1))
        return;
    for (const QString &link : page.links) {
        if (m_rules.admits(link))
            context.prefetch(link, depth + 1);
    }
}

void StandardPolicy::noteTaken(const QString &address, const CrawledPage &page, TakenAs as)
{
    // Each taken entry pairs the address asked for with the key of where it ended up; resume uses
    // that key to restore m_listed and m_broken.
    m_journal.taken.append({address, resourceKey(page.finalAddress), as});
}

// The queue as the stored run left it: the addresses of the level being taken that are not
// yet taken, then those found for the next level. Nothing taken is taken again, nothing
// met is queued again.
bool StandardPolicy::resume(CrawlContext &context, const ResumePoint &point)
{
    // A run stored before its start page was taken changes nothing here and gives false.
    if (!point.started)
        return false;
    m_started = true;
    m_level = point.level;
    // m_start comes from begin, which must run before resume.
    m_seen.insert(resourceKey(m_start));
    QSet<QString> taken;
    for (const TakenAddress &done : point.taken) {
        taken.insert(done.address);
        m_seen.insert(resourceKey(done.address));
        // Only Listed and Broken entries restore their final address. A Used entry only marks its
        // own address seen.
        if (done.as == TakenAs::Listed) {
            m_seen.insert(done.finalAddress);
            m_listed.insert(done.finalAddress);
        } else if (done.as == TakenAs::Broken) {
            m_broken.insert(done.finalAddress);
        }
    }
    // Left-out addresses are marked seen so they are not reported a second time.
    for (const QString &address : point.leftOut)
        m_seen.insert(address);
    // Queued entries at the current depth go back into this level and those one deeper into the
    // next. Entries at any other depth are only marked seen.
    for (const QueuedAddress &queued : point.queue) {
        m_seen.insert(queued.address);
        if (queued.depth == m_level)
            m_current.append({queued.address, queued.foundOn});
        else if (queued.depth == m_level + 1)
            m_collected.append({queued.address, queued.foundOn});
    }
    // The level is taken in order: what was taken of it is its beginning.
    m_next = 0;
    // For example, with level links a, b, c where a and b were taken, m_next stops at 2 and only c
    // is prefetched for this level.
    while (m_next < m_current.size() && taken.contains(m_current.at(m_next).address))
        ++m_next;
    for (qsizetype at = m_next; at < m_current.size(); ++at)
        context.prefetch(m_current.at(at).address, m_level);
    for (const FoundLink &link : std::as_const(m_collected))
        context.prefetch(link.address, m_level + 1);
    return true;
}

} // namespace qm::site
