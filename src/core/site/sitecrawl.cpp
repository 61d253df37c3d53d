#include "sitecrawl.h"

#include "text/textsearch.h"
#include "web/linkextractor.h"
#include "web/metatagstore.h"
#include "web/pagefetcher.h"

#include <QMetaObject>

#include <vector>

namespace qm::site {

using qm::web::addressKey;

namespace {

// Pages fetched ahead of need hold their text until the crawl reads it; beyond this many
// bytes of such text nothing more is fetched ahead (what the crawl waits for still is).
constexpr qint64 kAheadTextLimitBytes = 32 * 1024 * 1024;
constexpr int kLastLevel = 4;

QString levelCaption(int level)
{
    switch (level) {
    case 2:
        return QStringLiteral("Second Level");
    case 3:
        return QStringLiteral("Third Level");
    default:
        return QStringLiteral("Quarter Level");
    }
}

// The directory a page's links are resolved against: the address cut after its last "/"
// when it names a page.
QString stepDirectory(const QString &address)
{
    if (!qm::web::hasPageEnding(address))
        return address;
    return address.left(address.lastIndexOf(u'/') + 1);
}

} // namespace

struct SiteCrawl::Action
{
    enum Kind
    {
        Start,
        Root,
        Visit,
        Step,
        CheckLevelOne,
        NextLevel,
        Finish
    };
    Kind kind;
    QString address;
    int level = 1;
};

struct SiteCrawl::Page
{
    enum State
    {
        Queued,
        InFlight,
        Arrived
    };
    State state = Queued;
    bool ok = false;
    bool disallowed = false; // robots.txt kept the crawl from it
    bool textReleased = false;
    QString text;
    QString stepBase;       // the page's directory as the page extractor prepared it
    QStringList candidates; // its links as if no address were known yet
    int depth = kLastLevel; // fewest link steps from the start page seen so far
    int expandedDepth = kLastLevel + 1;
};

SiteCrawl::SiteCrawl(qm::web::MetaTagStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_fetcher(new qm::web::PageFetcher(this))
{
}

SiteCrawl::~SiteCrawl()
{
    ++m_runId;
    m_fetcher->cancel();
}

void SiteCrawl::setOptions(const SiteCrawlOptions &options)
{
    m_options = options;
    m_options.parallelRequests = qBound(SiteCrawlOptions::kMinParallel, options.parallelRequests,
                                        SiteCrawlOptions::kMaxParallel);
}

void SiteCrawl::start(const QString &siteUrlText)
{
    if (isRunning())
        stop();
    ++m_runId;
    m_fetcher->cancel();
    m_fetcher->setTimeoutSeconds(m_options.timeoutSeconds);
    m_fetcher->setMaxParallel(m_options.parallelRequests);
    // robots.txt is read afresh for every run.
    if (m_politeness)
        m_fetcher->setPoliteness(*m_politeness);
    else
        m_fetcher->clearPoliteness();
    m_actions.clear();
    for (QStringList &links : m_levelLinks)
        links.clear();
    m_knownAddresses.clear();
    m_knownKeys.clear();
    m_root.clear();
    m_startAddress.clear();
    m_results.clear();
    m_store.clearSite();
    m_rowsSent = m_brokenSent = 0;
    m_rowsLetGo = 0;
    m_level = 1;
    m_pagesDone = 0;
    m_pages.clear();
    m_speculative.clear();
    m_waitingFor.clear();
    m_inFlight = m_fetchCount = 0;
    m_heldTextBytes = 0;
    m_started = true;
    m_outcome = Outcome::Running;

    const quint64 run = m_runId;
    QMetaObject::invokeMethod(
        this,
        [this, run, siteUrlText] {
            if (run != m_runId || !isRunning())
                return;
            if (siteUrlText.isEmpty()) {
                end(Outcome::NoAddress, {QStringLiteral("A URL must enter")},
                    MessageKind::Information);
                return;
            }
            m_actions = {{Action::Start, siteUrlText}, {Action::CheckLevelOne, QString()}};
            advance();
        },
        Qt::QueuedConnection);
}

int SiteCrawl::fetchCount() const
{
    const qm::web::PoliteCounts polite = m_fetcher->politeCounts();
    return m_fetchCount + polite.robotsRequests + polite.retries - polite.refused;
}

void SiteCrawl::stop()
{
    if (isRunning())
        end(Outcome::Stopped, {}, MessageKind::Information);
}

void SiteCrawl::advance()
{
    while (isRunning() && !m_actions.empty()) {
        if (!processFront())
            break;
    }
    if (isRunning())
        flush();
}

// Takes the next step of the run; false when it waits for a page.
bool SiteCrawl::processFront()
{
    const Action action = m_actions.front();
    switch (action.kind) {
    case Action::Start:
        crawlStart(action.address);
        return m_waitingFor.isEmpty();
    case Action::Root:
    case Action::Visit:
        visit(action);
        return m_waitingFor.isEmpty();
    case Action::Step:
        step(action);
        return m_waitingFor.isEmpty();
    case Action::CheckLevelOne:
        m_actions.pop_front();
        if (m_results.rows().isEmpty() && m_rowsLetGo == 0) {
            end(Outcome::SiteNotFound, {QStringLiteral("Site URL does not exist")},
                MessageKind::Warning);
            return false;
        }
        m_actions.push_front({Action::NextLevel, QString(), 2});
        return true;
    case Action::NextLevel: {
        m_actions.pop_front();
        m_level = action.level;
        m_results.addSeparator(levelCaption(action.level));
        std::vector<Action> steps;
        for (const QString &address : std::as_const(m_levelLinks[action.level - 1]))
            steps.push_back({Action::Step, address, action.level});
        steps.push_back(action.level < kLastLevel
                            ? Action{Action::NextLevel, QString(), action.level + 1}
                            : Action{Action::Finish, QString()});
        m_actions.insert(m_actions.begin(), steps.begin(), steps.end());
        return true;
    }
    case Action::Finish:
        m_actions.pop_front();
        end(Outcome::Finished, {QStringLiteral("analyze finished")}, MessageKind::Information);
        return false;
    }
    return false;
}

void SiteCrawl::crawlStart(const QString &startText)
{
    const QString trimmed = text::trimBlanks(startText).toString();
    if (trimmed.isEmpty()) {
        m_actions.pop_front();
        return;
    }
    const QString address = qm::web::withWebScheme(trimmed);
    Page page;
    if (!takePage(address, true, 0, &page))
        return;
    m_actions.pop_front();
    ++m_pagesDone;
    m_startAddress = address;
    if (!page.ok) {
        end(Outcome::SiteNotFound, {QStringLiteral("Site URL does not exist")},
            MessageKind::Warning);
        return;
    }
    m_root = address;
    const QStringList links = qm::web::extractSiteLinks(page.text, m_root);
    releaseText(address);
    if (links.isEmpty()) {
        end(Outcome::SiteNotFound,
            {QStringLiteral("Site URL does not exist"), QStringLiteral("URL does not exist")},
            MessageKind::Warning);
        return;
    }
    m_levelLinks[1] = links;
    appendKnown(links);
    std::vector<Action> visits{{Action::Root, m_root, 1}};
    for (const QString &link : links)
        visits.push_back({Action::Visit, link, 1});
    m_actions.insert(m_actions.begin(), visits.begin(), visits.end());
    if (m_options.pageCache) {
        for (const Action &visit : visits)
            request(visit.address, 1, false);
    }
}

void SiteCrawl::visit(const Action &action)
{
    Page page;
    if (!takePage(action.address, true, action.level, &page))
        return;
    m_actions.pop_front();
    ++m_pagesDone;
    if (!page.ok) {
        // Every page of the first level must be there; deeper ones, and those robots.txt
        // keeps the crawl from, are passed over.
        if (action.level == 1 && !page.disallowed)
            end(Outcome::SiteNotFound, {QStringLiteral("Site URL does not exist")},
                MessageKind::Warning);
        releaseText(action.address);
        return;
    }
    const int added =
        m_store.scanMetaTags(page.text, action.address, qm::web::MetaTagStore::ScanForm::Site);
    if (action.kind == Action::Root)
        m_results.metatagProc2(m_store.siteTags(), added);
    else
        m_results.metatagProc(m_store.siteTags(), added);
    releaseText(action.address);
}

void SiteCrawl::step(const Action &action)
{
    const QString trimmed = text::trimBlanks(action.address).toString();
    if (trimmed.isEmpty()) {
        m_actions.pop_front();
        return;
    }
    const QString address = qm::web::withWebScheme(trimmed);
    Page page;
    if (!takePage(address, !m_options.pageCache, action.level - 1, &page))
        return;
    m_actions.pop_front();
    ++m_pagesDone;

    QString base = stepDirectory(address);
    QStringList links;
    if (m_options.pageCache) {
        base = page.stepBase;
        for (const QString &candidate : std::as_const(page.candidates)) {
            if (!candidate.startsWith(base, Qt::CaseInsensitive) ||
                !m_knownKeys.contains(addressKey(candidate)))
                links.append(candidate);
        }
    } else {
        links = qm::web::extractPageLinks(page.text, base, m_knownKeys);
    }
    releaseText(address);

    if (action.level < kLastLevel)
        m_levelLinks[action.level] += links;
    appendKnown(links);
    std::vector<Action> visits;
    for (const QString &link : std::as_const(links)) {
        if (link.startsWith(base, Qt::CaseInsensitive))
            visits.push_back({Action::Visit, link, action.level});
    }
    m_actions.insert(m_actions.begin(), visits.begin(), visits.end());
}

void SiteCrawl::appendKnown(const QStringList &links)
{
    m_knownAddresses += links;
    for (const QString &link : links)
        m_knownKeys.insert(addressKey(link));
}

// Hands out the page at address once it is there; otherwise asks for it and returns false.
bool SiteCrawl::takePage(const QString &address, bool needsText, int depth, Page *page)
{
    auto it = m_pages.find(address);
    if (it != m_pages.end() && it->state == Page::Arrived && needsText && it->textReleased) {
        m_pages.erase(it); // read once already and let go: fetch it again
        it = m_pages.end();
    }
    if (it == m_pages.end()) {
        request(address, depth, true);
        return false;
    }
    if (it->state != Page::Arrived) {
        m_waitingFor = address;
        pump();
        return false;
    }
    *page = *it;
    return true;
}

void SiteCrawl::request(const QString &address, int depth, bool demanded)
{
    auto it = m_pages.find(address);
    if (it == m_pages.end()) {
        Page page;
        page.depth = depth;
        it = m_pages.insert(address, page);
        if (!demanded)
            m_speculative.push_back(address);
    } else if (depth < it->depth) {
        it->depth = depth;
        if (it->state == Page::Arrived)
            speculate(*it);
    }
    if (demanded)
        m_waitingFor = address;
    pump();
}

void SiteCrawl::pump()
{
    while (m_inFlight < m_options.parallelRequests) {
        QString next;
        const auto waiting = m_pages.constFind(m_waitingFor);
        if (waiting != m_pages.cend() && waiting->state == Page::Queued) {
            next = m_waitingFor;
        } else {
            while (next.isEmpty() && !m_speculative.empty() &&
                   m_heldTextBytes < kAheadTextLimitBytes) {
                const auto candidate = m_pages.constFind(m_speculative.front());
                if (candidate != m_pages.cend() && candidate->state == Page::Queued)
                    next = m_speculative.front();
                m_speculative.pop_front();
            }
        }
        if (next.isEmpty())
            return;
        send(next);
    }
}

void SiteCrawl::send(const QString &address)
{
    m_pages[address].state = Page::InFlight;
    ++m_inFlight;
    ++m_fetchCount;
    const quint64 run = m_runId;
    qm::web::FetchReply *reply = m_fetcher->fetch(address);
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, run, address](const qm::web::FetchResult &result) {
                if (run == m_runId)
                    onFetched(address, result);
            });
}

void SiteCrawl::onFetched(const QString &address, const qm::web::FetchResult &result)
{
    --m_inFlight;
    auto it = m_pages.find(address);
    if (it == m_pages.end())
        return;
    it->state = Page::Arrived;
    it->ok = result.ok();
    it->disallowed = result.errorNumber == qm::web::kDisallowedByRobots;
    if (it->ok)
        it->text = result.text;
    m_heldTextBytes += it->text.size() * qint64(sizeof(QChar));
    if (m_options.pageCache) {
        it->stepBase = stepDirectory(address);
        it->candidates = qm::web::extractPageLinks(it->text, it->stepBase, {});
        speculate(*it);
    }
    if (address == m_waitingFor) {
        m_waitingFor.clear();
        advance();
    }
    if (isRunning())
        pump();
}

// Asks ahead for the pages the crawl is likely to want next: the links a page will give
// when its level's turn comes. A page at depth d has its own links visited at level d + 1
// and collected ones stepped at level d + 2.
void SiteCrawl::speculate(Page &page)
{
    if (page.depth >= page.expandedDepth || page.depth >= kLastLevel)
        return;
    page.expandedDepth = page.depth;
    const int depth = page.depth + 1;
    const QString base = page.stepBase;
    const QStringList candidates = page.candidates; // request() may rehash m_pages
    for (const QString &candidate : candidates) {
        if (depth + 1 <= kLastLevel || candidate.startsWith(base, Qt::CaseInsensitive))
            request(candidate, depth, false);
    }
}

// The text of a page is read once; the start page and the root may be read again.
void SiteCrawl::releaseText(const QString &address)
{
    auto it = m_pages.find(address);
    if (it == m_pages.end() || it->state != Page::Arrived)
        return;
    if (!m_options.pageCache) {
        m_heldTextBytes -= it->text.size() * qint64(sizeof(QChar));
        m_pages.erase(it);
        return;
    }
    if (address == m_root || address == m_startAddress || it->textReleased)
        return;
    m_heldTextBytes -= it->text.size() * qint64(sizeof(QChar));
    it->text = QString();
    it->textReleased = true;
}

void SiteCrawl::end(Outcome outcome, const QStringList &messages, MessageKind kind)
{
    m_outcome = outcome;
    ++m_runId;
    m_fetcher->cancel();
    m_inFlight = 0;
    m_pages.clear();
    m_speculative.clear();
    m_waitingFor.clear();
    m_heldTextBytes = 0;
    flush();
    for (const QString &text : messages)
        emit message(text, kind);
    emit finished(outcome == Outcome::Stopped);
}

void SiteCrawl::flush()
{
    const SiteRows &rows = m_results.rows();
    if (rows.size() > m_rowsSent) {
        const SiteRows batch = rows.mid(m_rowsSent);
        m_rowsSent = rows.size();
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
    emit progress(m_level, m_pagesDone);
}

} // namespace qm::site
