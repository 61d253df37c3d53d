/*
 * Crawls a site level by level, up to level four, by working through a queue of actions, one per
 * step call. begin seeds a start action and a level-one check. The start puts the root and the
 * start page's site links in front as level-one visits. Each later level then steps the pages
 * whose links were collected on the level before and visits their in-directory links. read fills a
 * page's links and meta tags, and expand prefetches the pages that these actions will take.
 */
#include "classicpolicy.h"

#include "stringpool.h"

#include "text/textsearch.h"
#include "web/fetchresult.h"
#include "web/linkextractor.h"
#include "web/metatagstore.h"

#include <vector>

namespace qm::site {

using qm::web::addressKey;

namespace {

constexpr int kLastLevel = 4;

// The directory a page's links are resolved against: the address cut after its last "/"
// when it names a page.
QString stepDirectory(const QString &address)
{
    if (!qm::web::hasPageEnding(address))
        return address;
    return address.left(address.lastIndexOf(u'/') + 1);
}

} // namespace

void ClassicPolicy::read(const qm::web::FetchResult &result, CrawledPage &page,
                         StringPool &pool) const
{
    page.links = pool.intern(qm::web::hrefValues(result.text));
    page.tags = qm::web::MetaTagStore::readMetaTags(result.text);
}

void ClassicPolicy::begin(const QString &startText)
{
    // Clearing the level lists, known keys and root lets the same policy run again. The check
    // action sits behind the start, so it runs only once all the level-one visits put in front of
    // it are done.
    m_actions = {{Action::Start, startText, 1, {}}, {Action::CheckLevelOne, {}, 1, {}}};
    for (QList<FoundLink> &links : m_levelLinks)
        links.clear();
    m_knownKeys.clear();
    m_root.clear();
}

bool ClassicPolicy::step(CrawlContext &context)
{
    if (m_actions.empty())
        return false;
    // The action is copied here, but it is popped only once its page is there. A handler whose
    // take gives no page returns false and leaves the action at the front for a later step.
    const Action action = m_actions.front();
    switch (action.kind) {
    case Action::Start:
        return crawlStart(context, action);
    case Action::Root:
    case Action::Visit:
        return visit(context, action);
    case Action::Step:
        return stepPage(context, action);
    case Action::CheckLevelOne:
        m_actions.pop_front();
        if (!context.hasListedRows()) {
            context.endNotFound({QStringLiteral("Site URL does not exist")});
            return false;
        }
        m_actions.push_front({Action::NextLevel, {}, 2, {}});
        return true;
    case Action::NextLevel:
        m_actions.pop_front();
        nextLevel(context, action.level);
        return true;
    case Action::Finish:
        m_actions.pop_front();
        context.endFinished();
        return false;
    }
    return false;
}

void ClassicPolicy::nextLevel(CrawlContext &context, int level)
{
    context.beginLevel(level);
    std::vector<Action> steps;
    for (const FoundLink &link : std::as_const(m_levelLinks[level - 1]))
        steps.push_back({Action::Step, link.address, level, link.foundOn});
    steps.push_back(level < kLastLevel ? Action{Action::NextLevel, {}, level + 1, {}}
                                       : Action{Action::Finish, {}, level, {}});
    m_actions.insert(m_actions.begin(), steps.begin(), steps.end());
}

bool ClassicPolicy::crawlStart(CrawlContext &context, const Action &action)
{
    const QString trimmed = text::trimBlanks(action.address).toString();
    if (trimmed.isEmpty()) {
        m_actions.pop_front();
        return true;
    }
    const QString address = qm::web::withWebScheme(trimmed);
    const CrawledPage *page = context.take(address, 0);
    if (!page)
        return false;
    m_actions.pop_front();
    if (!page->ok) {
        context.pageDone(address, *page, QString());
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    // The root is kept for the Root visit and for resolving the start page's links.
    m_root = address;
    const QStringList links = qm::web::extractSiteLinks(page->links, m_root);
    context.pageDone(address, *page, QString());
    if (links.isEmpty()) {
        context.endNotFound(
            {QStringLiteral("Site URL does not exist"), QStringLiteral("URL does not exist")});
        return false;
    }
    // Start-page links are stored as level-one finds, which are the pages that level 2 will step.
    for (const QString &link : links)
        m_levelLinks[1].append({link, address});
    appendKnown(links);
    std::vector<Action> visits{{Action::Root, m_root, 1, address}};
    for (const QString &link : links)
        visits.push_back({Action::Visit, link, 1, address});
    m_actions.insert(m_actions.begin(), visits.begin(), visits.end());
    for (const Action &visit : visits)
        context.prefetch(visit.address, 1);
    return true;
}

bool ClassicPolicy::visit(CrawlContext &context, const Action &action)
{
    const CrawledPage *page = context.take(action.address, action.level);
    if (!page)
        return false;
    m_actions.pop_front();
    const bool ok = page->ok;
    // Only a page that answered is listed, and the Root visit is listed with false as its last
    // argument.
    if (ok)
        context.listPage(*page, action.address, action.kind != Action::Root);
    context.pageDone(action.address, *page, action.foundOn);
    // Every page of the first level must be there; deeper ones, and those robots.txt keeps
    // the crawl from, are passed over.
    if (!ok && action.level == 1 && !page->disallowed) {
        context.endNotFound({QStringLiteral("Site URL does not exist")});
        return false;
    }
    return true;
}

bool ClassicPolicy::stepPage(CrawlContext &context, const Action &action)
{
    const QString trimmed = text::trimBlanks(action.address).toString();
    if (trimmed.isEmpty()) {
        m_actions.pop_front();
        return true;
    }
    const QString address = qm::web::withWebScheme(trimmed);
    // A step at level L takes the page fetched at level L − 1 and visits that page's own links at
    // level L.
    const CrawledPage *page = context.take(address, action.level - 1);
    if (!page)
        return false;
    m_actions.pop_front();
    QString base = stepDirectory(address);
    const QStringList links = qm::web::extractPageLinks(page->links, base, m_knownKeys);
    context.pageDone(address, *page, action.foundOn);
    // Links found at the last level are not collected, since no level follows to step them.
    if (action.level < kLastLevel) {
        for (const QString &link : links)
            m_levelLinks[action.level].append({link, address});
    }
    appendKnown(links);
    std::vector<Action> visits;
    for (const QString &link : links) {
        // Only links under the page's directory are visited now. The others still wait in the
        // level list for the next level's steps.
        if (link.startsWith(base, Qt::CaseInsensitive))
            visits.push_back({Action::Visit, link, action.level, address});
    }
    // These visits are inserted in front, so they run before the rest of this level's steps.
    m_actions.insert(m_actions.begin(), visits.begin(), visits.end());
    return true;
}

void ClassicPolicy::appendKnown(const QStringList &links)
{
    for (const QString &link : links)
        m_knownKeys.insert(addressKey(link));
}

// The start page's links are taken against the site root and visited at level 1; a page at
// depth d has its own links visited at level d + 1 and collected ones stepped at level d + 2.
void ClassicPolicy::expand(CrawlContext &context, const CrawledPage &page, int depth)
{
    if (depth == 0) {
        QString root = page.address;
        const QStringList links = qm::web::extractSiteLinks(page.links, root);
        context.prefetch(root, 1);
        for (const QString &link : links)
            context.prefetch(link, 1);
        return;
    }
    QString base = stepDirectory(qm::web::withWebScheme(page.address));
    // No known keys are passed, so the candidates are not narrowed by addresses already met.
    const QStringList candidates = qm::web::extractPageLinks(page.links, base, {});
    for (const QString &candidate : candidates) {
        // A candidate is prefetched when it will be stepped at level depth + 2 or visited now. At
        // depth 2 every candidate qualifies, and at depth 3 only those under the directory.
        if (depth + 2 <= kLastLevel || candidate.startsWith(base, Qt::CaseInsensitive))
            context.prefetch(candidate, depth + 1);
    }
}

} // namespace qm::site
