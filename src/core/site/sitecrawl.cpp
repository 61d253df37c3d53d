/*
 * Runs one site crawl: a CrawlPolicy decides which pages to take and list, the PageCache fetches
 * them, and SiteCrawl connects the auditor, link checks, sitemaps, rendering and row batching.
 * begin() resets every part and starts the policy on the next event-loop turn. From there
 * advance() drives policy steps until a page must be waited for, and the cache's awaitedArrived
 * signal re-enters advance(). The run moves from reading sitemaps (when asked) to the links from
 * the start page, then to sitemap seeds and to unreached sitemap pages. Each begin or end bumps
 * m_generation, so queued callbacks of an older run do nothing.
 */
#include "sitecrawl.h"

#include "classicpolicy.h"
#include "linkchecker.h"
#include "pageauditor.h"
#include "pagecache.h"
#include "pagechecks.h"
#include "sitemapfinder.h"
#include "standardpolicy.h"

#include "text/textsearch.h"
#include "web/linkextractor.h"
#include "web/metatagstore.h"
#include "web/pagefetcher.h"
#include "web/pagerenderer.h"
#include "web/resourcekey.h"

#include <QMetaObject>
#include <QUrl>

namespace qm::site {

namespace {

// With keepRows off, advance() flushes once this many rows are waiting, so a step that lists many
// pages does not hold them all.
constexpr qsizetype kRowsPerBatch = 2000;

QString levelCaption(int level)
{
    switch (level) {
    case 2:
        return QStringLiteral("Second Level");
    case 3:
        return QStringLiteral("Third Level");
    case 4:
        // kept: "Quarter" for the fourth level, as stored runs and users read it
        return QStringLiteral("Quarter Level");
    default:
        return QStringLiteral("Level %1").arg(level);
    }
}

QString hostKey(const QString &host)
{
    const QString lower = host.toLower();
    return lower.startsWith(u"www.") ? lower.mid(4) : lower;
}

// Classic mode takes no scope. The default scope serves the constructor, which has no options yet.
std::unique_ptr<CrawlPolicy> policyFor(LinkMode mode, const CrawlScope &scope = {})
{
    if (mode == LinkMode::Standard)
        return std::make_unique<StandardPolicy>(scope);
    return std::make_unique<ClassicPolicy>();
}

} // namespace

SiteCrawl::SiteCrawl(qm::web::MetaTagStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_cache(new PageCache(this)),
      m_policy(policyFor(LinkMode::Classic)), m_checker(new LinkChecker(this))
{
    // The cache emits awaitedArrived when a page that take() answered with nullptr arrives;
    // advance() then retries the step that was waiting.
    connect(m_cache, &PageCache::awaitedArrived, this, &SiteCrawl::advance);
    // endFinished() sets m_endWhenChecked when the pages are done but checks are still pending;
    // the checker going idle then ends the run.
    connect(m_checker, &LinkChecker::idle, this, [this] {
        if (isRunning() && m_endWhenChecked)
            endFinished();
    });
    connect(m_cache, &PageCache::spillFailed, this,
            [this](const QString &text) { emit message(text, MessageKind::Warning); });
}

SiteCrawl::~SiteCrawl()
{
    ++m_generation;
    if (m_renderer)
        m_renderer->cancel();
    m_checker->cancel(); // the cache's cancels as it goes are no answers
}

void SiteCrawl::setOptions(const SiteCrawlOptions &options)
{
    m_options = options;
    // The parallel count is clamped into its allowed range, and a negative page limit becomes 0,
    // which advance() reads as no limit.
    m_options.parallelRequests = qBound(SiteCrawlOptions::kMinParallel, options.parallelRequests,
                                        SiteCrawlOptions::kMaxParallel);
    m_options.maxPages = qMax(0, options.maxPages);
}

QString linkModeName(LinkMode mode)
{
    return mode == LinkMode::Standard ? QStringLiteral("standard") : QStringLiteral("classic");
}

QString SiteCrawl::mode() const
{
    return linkModeName(m_options.mode);
}

int SiteCrawl::fetchCount() const
{
    // The browser engine's own requests count only while this run renders.
    const int engine = renders() ? m_renderer->requestCounts().sent : 0;
    return m_cache->fetchCount() + m_checker->requestCount() + engine;
}

bool SiteCrawl::renders() const
{
    // Rendering needs all three: the option, Standard mode and a renderer set on this object.
    return m_options.render && m_options.mode == LinkMode::Standard && m_renderer;
}

int SiteCrawl::waitingCount() const
{
    return m_cache->waitingCount() + m_checker->waitingCount();
}

// Only runs for which this holds emit queueAdvanced and can be resumed.
bool SiteCrawl::keepsQueue(const SiteCrawlOptions &options)
{
    // A rendered run is not continued (only the browser helper can render), so it keeps none.
    return options.mode == LinkMode::Standard && !options.checks() && !options.sitemaps.check &&
           !options.render;
}

void SiteCrawl::start(const QString &siteUrlText)
{
    begin(siteUrlText, nullptr);
}

bool SiteCrawl::resume(const QString &siteUrlText, const ResumePoint &point)
{
    // Returns false, beginning nothing, when the options keep no queue, when the point never
    // started, or when the address is empty.
    if (!keepsQueue(m_options) || !point.started || siteUrlText.isEmpty())
        return false;
    begin(siteUrlText, &point);
    return true;
}

void SiteCrawl::begin(const QString &siteUrlText, const ResumePoint *point)
{
    // Stopping a running run first ends it with Outcome::Stopped, which emits finished for it.
    if (isRunning())
        stop();
    ++m_generation;
    // Before the fetcher is reset: an old run's checks must not take its cancels for answers.
    m_checker->cancel();
    const bool standard = m_options.mode == LinkMode::Standard;
    m_policy = policyFor(m_options.mode, m_options.scope);
    CrawlPolicy *policy = m_policy.get();
    // keepPages comes from the pageCache option, keepContent from the policy's revisitsPages(),
    // and packUsed is on whenever rows are not kept. A Classic run prefetches down to
    // PageCache::kLastDepth.
    const PageCache::Settings settings{
        m_options.parallelRequests, m_options.timeoutSeconds,
        m_options.pageCache,        policy->revisitsPages(),
        !m_options.keepRows,        standard ? m_options.scope.depth : PageCache::kLastDepth};
    // The policy reads each reply into its page and decides what an arrived page leads to; the
    // cache asks for those pages ahead of need.
    m_cache->reset(
        settings,
        [policy](const qm::web::FetchResult &result, CrawledPage &page, StringPool &pool) {
            policy->read(result, page, pool);
        },
        [this, policy](const CrawledPage &page, int depth) { policy->expand(*this, page, depth); });
    // robots.txt is read afresh for every run.
    m_cache->setPoliteness(m_politeness);
    // One set of scope rules, built from the trimmed start address with a web scheme added,
    // decides which requests receive the site requests and what the auditor and the checks count
    // as on the site. Classic runs use an empty scope.
    const ScopeRules rules(standard ? m_options.scope : CrawlScope(),
                           qm::web::withWebScheme(qm::text::trimBlanks(siteUrlText).toString()));
    m_cache->setSiteRequests(standard ? m_options.requests : qm::web::SiteRequests(),
                             [rules](const QUrl &url) { return rules.receivesSiteRequests(url); });
    m_auditor.reset();
    if (m_options.audit && standard)
        m_auditor = std::make_unique<PageAuditor>(rules);
    startChecks(rules);
    PageAuditor *auditor = m_auditor.get();
    PageChecks *checks = m_pageChecks.get();
    // With neither an auditor nor checks no observer is set; reset() already cleared the previous
    // one.
    if (auditor || checks) {
        m_cache->setObserver(
            [auditor, checks](const qm::web::FetchResult &result, const CrawledPage &page) {
                if (auditor)
                    auditor->read(result, page);
                if (checks)
                    checks->read(result, page);
            });
    }
    m_scriptsUnfinished.clear();
    if (renders())
        startRendering();
    m_results.clear();
    m_problems.clear();
    m_problemKeys.clear();
    m_checked.clear();
    m_checksSent = false;
    m_store.clearSite();
    m_rowsSent = m_brokenSent = m_problemsSent = 0;
    m_rowsLetGo = 0;
    m_level = 1;
    m_pagesDone = m_pagesListed = 0;
    m_started = true;
    m_outcome = Outcome::Running;
    if (m_sitemapFinder)
        m_sitemapFinder->stop();
    m_sitemapFinder.reset();
    m_phase = Phase::Links;
    m_phaseBegun = false;
    m_reached.clear();
    m_used.clear();
    m_unreached.clear();
    m_nextUnreached = 0;
    m_keepsQueue = keepsQueue(m_options);
    m_takenBefore.clear();

    // The rest runs from the event loop, so begin() returns before any page is asked for. The
    // generation check drops the call when another begin() or an end() came first.
    const quint64 generation = m_generation;
    const std::optional<ResumePoint> resumed =
        point ? std::optional<ResumePoint>(*point) : std::nullopt;
    QMetaObject::invokeMethod(
        this,
        [this, generation, siteUrlText, resumed] {
            if (generation != m_generation || !isRunning())
                return;
            if (siteUrlText.isEmpty()) {
                // kept: users and scripts rely on this text as it stands
                end(Outcome::NoAddress, {QStringLiteral("A URL must enter")},
                    MessageKind::Information);
                return;
            }
            m_policy->begin(siteUrlText);
            // A resumed run never reads sitemaps, because resume() accepts only options without
            // the sitemap check.
            if (resumed) {
                restore(*resumed);
                advance();
            } else if (checksSitemaps())
                readSitemaps(siteUrlText);
            else
                advance();
        },
        Qt::QueuedConnection);
}

// The counts and names of the stored part come back, so the continuation counts, names and
// lists as the whole run would have.
void SiteCrawl::restore(const ResumePoint &point)
{
    m_level = point.level;
    m_pagesDone = point.pagesDone;
    m_pagesListed = point.pagesListed;
    for (const QString &address : point.problemAddresses)
        m_problemKeys.insert(qm::web::requestKey(address));
    // Both the requested and the final address of each stored page are recorded, so prefetch()
    // skips either spelling.
    for (const TakenAddress &taken : point.taken) {
        m_takenBefore.insert(qm::web::requestKey(taken.address));
        m_takenBefore.insert(qm::web::requestKey(taken.finalAddress));
    }
    if (m_auditor)
        m_auditor->resumeFrom(point.auditedPages, point.auditedTargets);
    m_policy->resume(*this, point);
}

void SiteCrawl::startChecks(const ScopeRules &rules)
{
    m_pageChecks.reset();
    m_endWhenChecked = false;
    // The checker is reset even when no checks are asked for, so nothing of a previous run's
    // checks remains.
    m_checker->reset(&m_cache->fetcher(), m_options.parallelRequests);
    if (!m_options.checks())
        return;
    // What is on the site is the scope's to say, as for the pages taken.
    m_pageChecks = std::make_unique<PageChecks>(
        m_options.checkExternal, m_options.checkResources,
        [rules](const QString &address) { return rules.isOnSite(address); }, *m_checker);
}

// The engine's own requests keep the run's politeness: its User-Agent, and the robots.txt
// the run has read.
void SiteCrawl::startRendering()
{
    qm::web::PageFetcher *fetcher = &m_cache->fetcher();
    qm::web::EngineRequestRules rules;
    rules.userAgent = fetcher->userAgent();
    rules.robotsAllow = [fetcher](const QUrl &url) {
        return fetcher->robotsAllow(url);
    };
    m_renderer->begin(m_options.parallelRequests,
                      qm::web::timeoutMsFromSeconds(m_options.timeoutSeconds), rules);
    PageAuditor *auditor = m_auditor.get();
    m_cache->setRenderer(m_renderer, [this, auditor](const qm::web::FetchResult &sent,
                                                     const qm::web::RenderedDocument &document,
                                                     const CrawledPage &page) {
        // A rendering that timed out is remembered by the page's resource key; pageDone() turns it
        // into a problem row if the page has no other problem.
        if (document.ending == qm::web::RenderedDocument::Ending::TimedOut)
            m_scriptsUnfinished.insert(qm::web::resourceKey(page.finalAddress));
        // The auditor also sees the body as sent, but only for pages whose rendered document was
        // read.
        if (auditor && document.ending == qm::web::RenderedDocument::Ending::Read)
            auditor->readSent(sent, page);
    });
}

void SiteCrawl::stop()
{
    if (isRunning())
        end(Outcome::Stopped, {}, MessageKind::Information);
}

bool SiteCrawl::checksSitemaps() const
{
    // Sitemap checks need the sitemap option, the audit and Standard mode, since findings go only
    // to the auditor.
    return m_options.sitemaps.check && m_options.audit && m_options.mode == LinkMode::Standard;
}

void SiteCrawl::readSitemaps(const QString &siteUrlText)
{
    m_phase = Phase::Sitemaps;
    const QString start = qm::web::withWebScheme(qm::text::trimBlanks(siteUrlText).toString());
    const QString site = hostKey(QUrl(start, QUrl::TolerantMode).host());
    // Sitemap files are fetched through the cache, so they count among the run's requests, and
    // only http or https addresses with the start host's key are accepted.
    m_sitemapFinder = std::make_unique<SitemapFinder>(
        [this](const QString &address) { return m_cache->fetchFile(address); },
        [site](const QString &address) {
            const QUrl url(address);
            return (url.scheme() == u"http" || url.scheme() == u"https") &&
                   hostKey(url.host()) == site;
        });
    connect(m_sitemapFinder.get(), &SitemapFinder::finished, this, &SiteCrawl::sitemapsRead);
    m_sitemapFinder->start(start, m_options.sitemaps);
}

void SiteCrawl::sitemapsRead()
{
    const SitemapFindings &found = m_sitemapFinder->findings();
    if (found.filesRead.isEmpty() && m_options.sitemaps.named.isEmpty())
        emit message(QStringLiteral("No sitemap found: robots.txt names none and /sitemap.xml "
                                    "is not one, so no page is checked against a sitemap"),
                     MessageKind::Information);
    else
        emit message(QStringLiteral("Sitemaps: %1 address(es) in %2 file(s), %3 problem(s)")
                         .arg(found.entries.size())
                         .arg(found.filesRead.size())
                         .arg(found.problems.size()),
                     MessageKind::Information);
    // Back in the links phase, advance() starts the crawl that the sitemaps phase held back.
    m_phase = Phase::Links;
    advance();
}

// After the links from the start page: the sitemaps' pages they did not reach are crawled
// (starting from the sitemaps) or only fetched, once each.
bool SiteCrawl::beginNextPhase()
{
    // Returns true when a new phase has work; false lets endFinished() end the run. Links may lead
    // to Seeded (only with startFrom, and only if the policy takes the seeds) and then to
    // Unreached, and each phase is entered at most once.
    if (!checksSitemaps() || !m_sitemapFinder)
        return false;
    if (m_phase == Phase::Links && m_options.sitemaps.startFrom) {
        QList<SeedAddress> seeds;
        for (const SitemapFindings::Entry &entry : m_sitemapFinder->findings().entries) {
            // Sitemap entries that the links phase did not reach become seeds, with their sitemap
            // as the page they were found on.
            if (!m_reached.contains(entry.address))
                seeds.append({entry.address, entry.sitemap});
        }
        m_phase = Phase::Seeded;
        if (m_policy->seed(*this, seeds))
            return true;
    }
    if (m_phase == Phase::Unreached)
        return false;
    m_phase = Phase::Unreached;
    // m_used covers every phase, so pages the seeded crawl used are not fetched again here.
    for (const SitemapFindings::Entry &entry : m_sitemapFinder->findings().entries) {
        if (!m_used.contains(entry.address))
            m_unreached.append({entry.address, entry.sitemap});
    }
    // Every unreached page is asked for ahead of need at once, so they download while earlier ones
    // are being used.
    for (const SeedAddress &page : std::as_const(m_unreached))
        m_cache->prefetch(page.address, PageCache::kLastDepth);
    return !m_unreached.isEmpty();
}

bool SiteCrawl::stepUnreached()
{
    // Once every unreached page is done the run ends, or waits for its checks; false stops the
    // advance() loop.
    if (m_nextUnreached == m_unreached.size()) {
        endFinished();
        return false;
    }
    const SeedAddress &next = m_unreached.at(m_nextUnreached);
    // Not at any depth: no link leads there.
    m_takenDepth = -1;
    const CrawledPage *page = m_cache->take(next.address, PageCache::kLastDepth);
    // When the page has not arrived, the index stays put and the next advance() retries the same
    // address.
    if (!page)
        return false;
    ++m_nextUnreached;
    // A copy is needed because the cache's page is valid only until the next request, and
    // pageDone() lets it go.
    const CrawledPage used = *page;
    pageDone(next.address, used, next.foundOn);
    return true;
}

void SiteCrawl::handOutSitemaps(Outcome outcome)
{
    if (!m_sitemapFinder || !m_auditor)
        return;
    SitemapFindings findings = m_sitemapFinder->findings();
    m_sitemapFinder->stop();
    if (outcome != Outcome::Finished) {
        // A run cut short has not followed every link: its pages would look unreached.
        findings.entries.clear();
        findings.filesRead.clear();
    }
    // Each entry is marked reached by whether the links phase used it.
    for (SitemapFindings::Entry &entry : findings.entries)
        entry.reached = m_reached.contains(entry.address);
    m_auditor->addSitemaps(std::move(findings));
}

void SiteCrawl::advance()
{
    // The loop pauses during the sitemaps phase; sitemapsRead() calls advance() again.
    while (isRunning() && m_phase != Phase::Sitemaps) {
        bool more = m_phase == Phase::Unreached ? stepUnreached() : m_policy->step(*this);
        // A phase begun by endFinished() inside the step keeps the loop going even when the step
        // reported no more work, and the flag is cleared for the next round.
        if (std::exchange(m_phaseBegun, false))
            more = true;
        if (isRunning() && m_options.maxPages > 0 && m_pagesListed >= m_options.maxPages) {
            stop(); // with the rows of the last page listed
            return;
        }
        // For stepUnreached, false means it is waiting for a page or the run has ended.
        if (!more)
            break;
        // Rows that are only handed out go in batches of a bounded size, however many pages
        // are there to be listed at once.
        if (!m_options.keepRows && m_results.rows().size() - m_rowsSent >= kRowsPerBatch)
            flush();
    }
    // Rows below a batch's size are still handed out whenever the loop pauses.
    if (isRunning())
        flush();
}

const CrawledPage *SiteCrawl::take(const QString &address, int depth)
{
    // The depth is recorded for the auditor when pageDone() reports the page.
    m_takenDepth = depth;
    return m_cache->take(address, depth);
}

void SiteCrawl::prefetch(const QString &address, int depth)
{
    // A page the run's stored part fetched is not asked for ahead again: it is never taken.
    if (!m_takenBefore.isEmpty() && m_takenBefore.contains(qm::web::requestKey(address)))
        return;
    m_cache->prefetch(address, depth);
}

// A request that failed or answered 400 or more is named once, under the spelling and the
// linking page of its first use.
void SiteCrawl::pageDone(const QString &address, const CrawledPage &page, const QString &foundOn)
{
    ++m_pagesDone;
    if (checksSitemaps()) {
        // Both the requested and the final resource key are recorded, so a redirected sitemap
        // address counts as used under either spelling; only the links phase marks pages as
        // reached.
        const QString keys[] = {qm::web::resourceKey(address),
                                qm::web::resourceKey(page.finalAddress)};
        for (const QString &key : keys) {
            m_used.insert(key);
            if (m_phase == Phase::Links)
                m_reached.insert(key);
        }
    }
    if (m_auditor)
        m_auditor->used(address, page, m_takenDepth, foundOn);
    if (m_pageChecks)
        m_pageChecks->used(page);
    if (page.isProblem()) {
        const QString key = qm::web::requestKey(address);
        if (!m_problemKeys.contains(key)) {
            m_problemKeys.insert(key);
            m_problems.append({address, foundOn, page.status, page.reason, page.problem});
        }
    } else if (m_scriptsUnfinished.remove(qm::web::resourceKey(page.finalAddress))) {
        m_problems.append({address, foundOn, page.status,
                           qm::web::fetchErrorText(qm::web::kScriptsUnfinished).reason,
                           qm::web::kScriptsUnfinished});
    }
    // Called last, because letGo may free or pack the cache's entry for this address.
    m_cache->letGo(address);
}

void SiteCrawl::listPage(const CrawledPage &page, const QString &address, bool testBroken)
{
    const int added = m_store.addSiteTags(page.tags, address);
    // The linked-page listing tests for broken pages, while the start page is listed without that
    // test; either way the page counts toward maxPages.
    if (testBroken)
        m_results.listLinkedPage(m_store.siteTags(), added);
    else
        m_results.listStartPage(m_store.siteTags(), added);
    ++m_pagesListed;
}

void SiteCrawl::addBrokenLink(const QString &address)
{
    m_results.addBrokenLink(address);
}

void SiteCrawl::leaveOut(const QString &address, const QString &foundOn)
{
    // An address left out of scope is named once per request key, with status 0 because it was
    // never fetched.
    const QString key = qm::web::requestKey(address);
    if (m_problemKeys.contains(key))
        return;
    m_problemKeys.insert(key);
    m_problems.append({address, foundOn, 0, qm::web::fetchErrorText(qm::web::kOutOfScope).sentence,
                       qm::web::kOutOfScope});
}

void SiteCrawl::beginLevel(int level)
{
    m_level = level;
    // Levels 2 to 4 have named captions; level 5, for example, gets "Level 5".
    m_results.addSeparator(levelCaption(level));
}

bool SiteCrawl::hasListedRows() const
{
    // Rows already released count too, so a run that hands out its rows still reports that it
    // listed some.
    return !m_results.rows().isEmpty() || m_rowsLetGo > 0;
}

void SiteCrawl::endNotFound(const QStringList &messages)
{
    end(Outcome::SiteNotFound, messages, MessageKind::Warning);
}

void SiteCrawl::endFinished()
{
    // When a next phase has work, the advance() loop already running is told to keep going instead
    // of ending.
    if (m_phase != Phase::Unreached && beginNextPhase()) {
        m_phaseBegun = true;
        return;
    }
    // The pages are all done; the run ends once the last check has its answer.
    if (m_pageChecks && !m_checker->isIdle()) {
        m_endWhenChecked = true;
        return;
    }
    end(Outcome::Finished, {QStringLiteral("analyze finished")}, MessageKind::Information);
}

// The generation bump first makes every late callback of this run return. Sitemaps then go to the
// auditor and the cache is cancelled. Check problems are added and a last flush runs, so every row
// and problem reaches listeners before finished.
void SiteCrawl::end(Outcome outcome, const QStringList &messages, MessageKind kind)
{
    m_outcome = outcome;
    ++m_generation;
    // The checker lets go first: the fetcher's cancels are no answers.
    m_checker->cancel();
    handOutSitemaps(outcome);
    m_cache->cancel();
    if (m_pageChecks)
        addCheckProblems();
    flush();
    if (renders()) {
        const qm::web::EngineRequestCounts counts = m_renderer->requestCounts();
        emit message(QStringLiteral("The browser engine's own requests: %1 sent (%2 to hosts "
                                    "whose robots.txt the run has not read), %3 refused by "
                                    "robots.txt")
                         .arg(counts.sent)
                         .arg(counts.unchecked)
                         .arg(counts.refused),
                     MessageKind::Information);
    }
    for (const QString &text : messages)
        emit message(text, kind);
    emit finished(outcome == Outcome::Stopped);
}

// A broken address checked joins the problems after the pages', under the first page that
// named it; one the crawl met as a page already is not named twice.
void SiteCrawl::addCheckProblems()
{
    m_checked = m_checker->judged();
    for (const CheckedLink &link : std::as_const(m_checked)) {
        if (link.outcome != CheckOutcome::Broken)
            continue;
        const QString key = qm::web::requestKey(link.address);
        if (m_problemKeys.contains(key))
            continue;
        m_problemKeys.insert(key);
        m_problems.append(
            {link.address, link.sources.constFirst().page, link.status, link.reason, link.error});
    }
}

// Each list keeps a count of what was already emitted, so every flush sends only the new tail.
void SiteCrawl::flush()
{
    const SiteRows &rows = m_results.rows();
    if (rows.size() > m_rowsSent) {
        const SiteRows batch = rows.mid(m_rowsSent);
        m_rowsSent = rows.size();
        // With keepRows off, the rows are released once handed out and the store's site tags are
        // cleared with them. m_rowsLetGo keeps the total, so 2000 released rows leave m_rowsSent
        // at 0 and m_rowsLetGo at 2000.
        if (!m_options.keepRows) {
            m_rowsLetGo += rows.size();
            m_results.releaseRows();
            m_store.clearSite();
            m_rowsSent = 0;
        }
        emit rowsAdded(batch);
    }
    const QStringList &broken = m_results.brokenLinks();
    if (broken.size() > m_brokenSent) {
        const QStringList batch = broken.mid(m_brokenSent);
        m_brokenSent = broken.size();
        emit brokenLinksAdded(batch);
    }
    // The judged checks are emitted once per run; m_checked is filled only in end().
    if (!m_checked.isEmpty() && !m_checksSent) {
        m_checksSent = true;
        emit checksAdded(m_checked);
    }
    if (m_problems.size() > m_problemsSent) {
        const SiteProblems batch = m_problems.mid(m_problemsSent);
        m_problemsSent = m_problems.size();
        emit problemsAdded(batch);
    }
    if (m_auditor && m_auditor->hasBatch())
        emit auditAdded(m_auditor->takeBatch());
    // The journal is taken at every flush, and it is emitted only for runs that keep a queue.
    QueueJournal journal = m_policy->takeJournal();
    if (m_keepsQueue) {
        journal.level = m_level;
        journal.pagesDone = m_pagesDone;
        journal.pagesListed = m_pagesListed;
        // A journal counts as started only once a page is done, and resume() refuses a point that
        // never started.
        journal.started = m_pagesDone > 0;
        journal.audited = m_auditor != nullptr;
        emit queueAdvanced(journal);
    }
    emit progress(m_level, m_pagesDone);
}

} // namespace qm::site
