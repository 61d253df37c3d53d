#include "pagecache.h"

#include "crawledpagecodec.h"
#include "siteproblem.h"

#include "web/fetchresult.h"
#include "web/pagefetcher.h"
#include "web/pagerenderer.h"
#include "web/resourcekey.h"
#include "web/standardlinks.h"

namespace qm::site {

using qm::web::requestKey;

PageCache::PageCache(QObject *parent) : QObject(parent), m_fetcher(new qm::web::PageFetcher(this))
{
}

PageCache::~PageCache()
{
    ++m_generation;
    m_fetcher->cancel();
}

void PageCache::reset(const Settings &settings, Reader reader, Expander expander)
{
    cancel();
    m_settings = settings;
    m_reader = std::move(reader);
    m_expander = std::move(expander);
    m_observer = {};
    m_renderer = nullptr;
    m_renderObserver = {};
    m_fetcher->setTimeoutSeconds(settings.timeoutSeconds);
    m_fetcher->setMaxParallel(settings.parallelRequests);
    m_pool.setSharing(!settings.packUsed); // packed pages share nothing
    m_fetchCount = 0;
}

void PageCache::setPoliteness(const std::optional<qm::web::PolitenessSettings> &politeness)
{
    if (politeness)
        m_fetcher->setPoliteness(*politeness);
    else
        m_fetcher->clearPoliteness();
}

void PageCache::setSiteRequests(const qm::web::SiteRequests &requests,
                                qm::web::RequestTargetCheck target)
{
    m_fetcher->setSiteRequests(requests, std::move(target));
}

int PageCache::fetchCount() const
{
    const qm::web::PoliteCounts polite = m_fetcher->politeCounts();
    return m_fetchCount + polite.robotsRequests + polite.retries - polite.refused;
}

void PageCache::cancel()
{
    ++m_generation;
    m_fetcher->cancel();
    if (m_renderer)
        m_renderer->cancel();
    m_inFlight = 0;
    m_entries.clear();
    m_pool.clear();
    m_spill.clear();
    m_spillFailed = false;
    m_ahead.clear();
    m_waitingFor.clear();
    m_aliasView = CrawledPage();
}

// A large crawl that keeps no rows must not hold every page it has seen: a used page is
// kept compressed in a temporary file, a few bytes in memory, until it is visited again. A
// page does not change once it has arrived, so it is written once however often it is used.
void PageCache::pack(Entry &entry)
{
    if (entry.packedAway)
        return;
    if (!entry.spilled.isValid()) {
        const QByteArray bytes = encodeCrawledPage(entry.page);
        if (const auto slot = m_spill.write(bytes)) {
            entry.spilled = *slot;
        } else {
            entry.packed = bytes;
            reportSpillFailure(QStringLiteral("Pages kept in memory: ") + slot.errorText());
        }
    }
    entry.page = CrawledPage();
    entry.packedAway = true;
}

// A page fetched ahead of need may wait long for its turn: it waits out of memory as well.
void PageCache::packUnused(const QString &key)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && it->state == Entry::Arrived)
        pack(*it);
}

void PageCache::unpack(Entry &entry)
{
    if (!entry.packedAway)
        return;
    entry.page = pageOf(entry);
    entry.packed = QByteArray();
    entry.packedAway = false;
}

CrawledPage PageCache::pageOf(const Entry &entry)
{
    if (!entry.packedAway)
        return entry.page;
    SpillResult<QByteArray> bytes = entry.packed;
    if (entry.spilled.isValid())
        bytes = m_spill.read(entry.spilled);
    std::optional<CrawledPage> page;
    if (bytes)
        page = decodeCrawledPage(*bytes);
    if (!page) {
        reportSpillFailure(QStringLiteral("A page was lost: ") +
                           (bytes ? QStringLiteral("it came back damaged from the temporary file")
                                  : bytes.errorText()));
        return {};
    }
    return *page;
}

void PageCache::reportSpillFailure(const QString &reason)
{
    if (m_spillFailed)
        return;
    m_spillFailed = true;
    emit spillFailed(reason);
}

const CrawledPage *PageCache::take(const QString &address, int depth)
{
    const QString key = requestKey(address);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend()) {
        request(address, depth, true);
        return nullptr;
    }
    const auto root = m_entries.find(rootOf(key));
    if (root->state != Entry::Arrived) {
        m_waitingFor = key;
        pump();
        return nullptr;
    }
    unpack(*root);
    if (root.key() == key)
        return &root->page;
    // The page a redirect led to, under the address it was asked for by.
    m_aliasView = root->page;
    m_aliasView.address = it->page.address;
    return &m_aliasView;
}

void PageCache::prefetch(const QString &address, int depth)
{
    if (m_settings.keepPages)
        request(address, depth, false);
}

void PageCache::letGo(const QString &address)
{
    m_aliasView = CrawledPage();
    const auto it = m_entries.find(rootOf(requestKey(address)));
    if (it == m_entries.end() || it->state != Entry::Arrived)
        return;
    if (!m_settings.keepPages) {
        m_entries.erase(it);
    } else if (!m_settings.keepContent && it->aliases.isEmpty()) {
        // A page reached by redirects is used under each of its addresses: it keeps all.
        it->page.links = QStringList();
        it->page.tags = {};
    } else if (m_settings.packUsed) {
        pack(*it);
    }
}

void PageCache::request(const QString &address, int depth, bool demanded)
{
    const QString key = requestKey(address);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        Entry entry;
        entry.page.address = address;
        entry.depth = depth;
        m_entries.insert(key, entry);
        if (!demanded)
            m_ahead.push_back(key);
    } else if (depth < it->depth) {
        it->depth = depth;
        expand(key);
    }
    if (demanded)
        m_waitingFor = key;
    pump();
}

void PageCache::pump()
{
    while (m_inFlight < m_settings.parallelRequests) {
        QString next;
        const auto waiting = m_entries.constFind(rootOf(m_waitingFor));
        if (waiting != m_entries.cend() && waiting->state == Entry::Queued) {
            next = waiting.key();
        } else {
            while (next.isEmpty() && !m_ahead.empty()) {
                const auto candidate = m_entries.constFind(m_ahead.front());
                if (candidate != m_entries.cend() && candidate->state == Entry::Queued)
                    next = m_ahead.front();
                m_ahead.pop_front();
            }
        }
        if (next.isEmpty())
            return;
        send(next);
    }
}

void PageCache::send(const QString &key)
{
    Entry &entry = m_entries[key];
    entry.state = Entry::InFlight;
    ++m_inFlight;
    ++m_fetchCount;
    const quint64 generation = m_generation;
    qm::web::FetchReply *reply = m_fetcher->fetch(entry.page.address);
    reply->setRedirectCheck([this, generation, key](const QUrl &target) {
        return generation != m_generation || mayFollowRedirect(key, target.toString());
    });
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, generation, key](const qm::web::FetchResult &result) {
                if (generation == m_generation)
                    onFetched(key, result);
            });
}

qm::web::FetchReply *PageCache::fetchFile(const QString &address)
{
    ++m_fetchCount;
    qm::web::FetchReply *reply = m_fetcher->fetch(address);
    reply->keepBodyBytes();
    return reply;
}

// A redirect of the request for `key` leads to target. A resource not met yet is followed and
// known from then on as this request's page, so that nothing asks for it again; one in flight
// or arrived already is not asked again: this request ends and takes that page.
bool PageCache::mayFollowRedirect(const QString &key, const QString &target)
{
    if (m_settings.keepPages) {
        const QString targetKey = requestKey(target);
        if (!m_entries.contains(targetKey)) {
            Entry hop;
            hop.page.address = target;
            m_entries.insert(targetKey, hop);
            makeAlias(targetKey, key);
        } else if (const QString root = rootOf(targetKey); root != key) {
            // A loop back into its own chain is named by the fetcher.
            if (m_entries.constFind(root)->state != Entry::Queued) {
                makeAlias(key, root);
                return false;
            }
            makeAlias(root, key); // asked for ahead of need but not yet sent: never sent now
        }
    }
    ++m_fetchCount;
    return true;
}

void PageCache::makeAlias(const QString &key, const QString &of)
{
    Entry &entry = m_entries[key];
    entry.state = Entry::Alias;
    entry.aliasOf = of;
    m_entries[of].aliases.append(key);
}

// The key of the entry that holds the page asked for under `key`.
QString PageCache::rootOf(QString key) const
{
    for (auto it = m_entries.constFind(key); it != m_entries.cend() && it->state == Entry::Alias;
         it = m_entries.constFind(key))
        key = it->aliasOf;
    return key;
}

bool PageCache::hasArrived(const QString &key) const
{
    const auto root = m_entries.constFind(rootOf(key));
    return root != m_entries.cend() && root->state == Entry::Arrived;
}

void PageCache::onFetched(const QString &key, const qm::web::FetchResult &result)
{
    const auto entry = m_entries.constFind(key);
    const bool renders = m_renderer && entry != m_entries.cend() && entry->state != Entry::Alias &&
                         result.ok() && result.httpStatus < 400 &&
                         qm::web::isHtmlContentType(result.contentType);
    if (!renders) {
        settle(key, result, nullptr);
        return;
    }
    // The page stays in flight while the engine shows it: the pages at once stay bounded.
    const quint64 generation = m_generation;
    const QString address = result.finalAddress.isEmpty() ? result.address : result.finalAddress;
    m_renderer->render(QUrl(address), result.text,
                       [this, generation, key, result](const qm::web::RenderedDocument &document) {
                           if (generation == m_generation)
                               settle(key, result, &document);
                       });
}

void PageCache::settle(const QString &key, const qm::web::FetchResult &result,
                       const qm::web::RenderedDocument *rendered)
{
    --m_inFlight;
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // A request that ended at a redirect it did not follow takes its page from another entry.
    if (it->state != Entry::Alias)
        arrive(*it, result, rendered);
    const quint64 generation = m_generation;
    if (m_settings.keepPages)
        expandWithAliases(key);
    if (generation != m_generation)
        return;
    const bool awaited = !m_waitingFor.isEmpty() && hasArrived(m_waitingFor);
    if (m_settings.packUsed && !(awaited && rootOf(m_waitingFor) == key))
        packUnused(key);
    if (awaited) {
        m_waitingFor.clear();
        emit awaitedArrived();
    }
    if (generation == m_generation)
        pump();
}

void PageCache::arrive(Entry &entry, const qm::web::FetchResult &sent,
                       const qm::web::RenderedDocument *rendered)
{
    // A page whose document was read is read as its scripts left it; one that did not settle
    // is read as sent.
    qm::web::FetchResult shown;
    const bool read = rendered && rendered->ending == qm::web::RenderedDocument::Ending::Read;
    if (read) {
        shown = sent;
        shown.text = rendered->html;
    }
    const qm::web::FetchResult &result = read ? shown : sent;
    entry.state = Entry::Arrived;
    CrawledPage &page = entry.page;
    page.ok = result.ok();
    page.disallowed = result.errorNumber == qm::web::kDisallowedByRobots;
    page.status = result.httpStatus;
    page.finalAddress = result.finalAddress.isEmpty() ? page.address : result.finalAddress;
    if (isProblem(result)) {
        page.problem = problemKind(result);
        page.reason = problemReason(result);
    }
    if (page.ok && m_reader)
        m_reader(result, page, m_pool);
    if (rendered && m_renderObserver)
        m_renderObserver(sent, *rendered, page);
    if (m_observer)
        m_observer(result, page);
}

void PageCache::expand(const QString &key)
{
    const auto it = m_entries.find(key);
    const int lastDepth = m_settings.lastDepth > 0 ? m_settings.lastDepth : kNoDepth;
    if (it == m_entries.end() || it->depth >= it->expandedDepth || it->depth >= lastDepth ||
        !m_expander || !hasArrived(key))
        return;
    it->expandedDepth = it->depth;
    const int depth = it->depth;
    const bool alias = it->state == Entry::Alias;
    const QString address = it->page.address;
    // The expander asks for pages, which may move the entries: it gets its own copy, under
    // the address this entry was asked for by.
    CrawledPage page = pageOf(*m_entries.constFind(rootOf(key)));
    if (alias)
        page.address = address;
    m_expander(page, depth);
}

// What a page leads to is asked for under each address that reached it.
void PageCache::expandWithAliases(const QString &key)
{
    expand(key);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        return;
    const QStringList aliases = it->aliases;
    for (const QString &alias : aliases)
        expandWithAliases(alias);
}

} // namespace qm::site
