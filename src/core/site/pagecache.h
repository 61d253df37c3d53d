#pragma once

#include "crawledpage.h"
#include "pagespill.h"
#include "stringpool.h"

#include "web/politenesssettings.h"
#include "web/siterequests.h"

#include <QHash>
#include <QObject>

#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace qm::web {
class PageRenderer;
struct RenderedDocument;
class FetchReply;
class PageFetcher;
struct FetchResult;
} // namespace qm::web

namespace qm::site {

// The pages of one crawl run, by resource key: each resource is fetched at most once per run
// however its address is spelt, and whether it is reached by a link or a redirect (unless told
// to fetch every visit again). Pages the crawl is waiting for go first; pages asked for ahead
// of need fill the other places, several at once.
class PageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLastDepth = 4;
    static constexpr int kNoDepth = std::numeric_limits<int>::max() - 1;

    using Reader = std::function<void(const qm::web::FetchResult &, CrawledPage &, StringPool &)>;
    // Told of every reply as its page arrives, failed or not.
    using Observer = std::function<void(const qm::web::FetchResult &, const CrawledPage &)>;
    // Told of every page the renderer showed, with the body as sent, before the observer is
    // told of the reply as read (the rendered document in place of the body when it was read).
    using RenderObserver = std::function<void(
        const qm::web::FetchResult &sent, const qm::web::RenderedDocument &, const CrawledPage &)>;
    // Called when a page has arrived, or has arrived and is now known to lie nearer the start
    // (at most once per depth): what it leads to may be asked for ahead of need.
    using Expander = std::function<void(const CrawledPage &page, int depth)>;

    struct Settings
    {
        int parallelRequests = 4;
        int timeoutSeconds = 30;
        bool keepPages = true;      // off: a page is forgotten once used, and fetched again
        bool keepContent = true;    // off: a used page keeps only that it was fetched (a page
                                    // reached by redirects keeps all: it is used once per address)
        bool packUsed = false;      // on: a used page's content is kept compressed until asked for
        int lastDepth = kLastDepth; // pages deeper than this are not asked for ahead; 0: none
    };

    explicit PageCache(QObject *parent = nullptr);
    ~PageCache() override;

    // Forgets everything and cancels what is in flight; replies of an earlier run are ignored.
    void reset(const Settings &settings, Reader reader, Expander expander);
    void cancel();

    // The page once it has arrived; else asks for it before anything else and returns
    // nullptr, and emits awaitedArrived when it comes. The page is good until the next call
    // that asks for a page.
    const CrawledPage *take(const QString &address, int depth);
    // Asks for a page ahead of need.
    void prefetch(const QString &address, int depth);
    // The crawl has used the page under this address.
    void letGo(const QString &address);
    // Fetches a file that is no page of the crawl (a sitemap) under the run's politeness,
    // its body's bytes kept; counted among the requests. Cancelled with the run.
    qm::web::FetchReply *fetchFile(const QString &address);

    // How the run's fetches treat the site (robots.txt, User-Agent, pace); unset: a plain
    // client. Set after reset, as each run reads robots.txt afresh.
    void setPoliteness(const std::optional<qm::web::PolitenessSettings> &politeness);
    // What the run adds to the requests that `target` accepts. Set after reset.
    void setSiteRequests(const qm::web::SiteRequests &requests, qm::web::RequestTargetCheck target);
    // Set after reset; unset: nobody is told.
    void setObserver(Observer observer) { m_observer = std::move(observer); }
    // Set after reset; unset: pages are read as sent. An HTML page that arrived is shown by the
    // renderer first and read as its scripts left it; it is in flight until then.
    void setRenderer(qm::web::PageRenderer *renderer, RenderObserver observer)
    {
        m_renderer = renderer;
        m_renderObserver = std::move(observer);
    }

    // Requests made: pages, robots.txt and the pages asked again after 429 or 503.
    int fetchCount() const;
    // The run's fetcher, for other requests that keep the same politeness; its requests end
    // with the run's.
    qm::web::PageFetcher &fetcher() { return *m_fetcher; }
    // Pages asked for that have not arrived: in flight, and queued ahead of need (a queued
    // address another one has since joined is counted until it is passed over).
    int waitingCount() const { return m_inFlight + int(m_ahead.size()); }

signals:
    void awaitedArrived();
    // A page could not be kept in the temporary file (it stays in memory, compressed) or
    // read back from it; said at most once a run, as a sentence for the user.
    void spillFailed(const QString &text);

private:
    struct Entry
    {
        enum State
        {
            Queued,
            InFlight,
            Arrived,
            Alias // a redirect joined it to another entry, whose page it takes
        };
        State state = Queued;
        QString aliasOf;     // Alias: the key of that entry
        QStringList aliases; // the keys of the entries that are aliases of this one
        // Empty while packedAway: read an arrived page through pageOf(). An alias keeps only
        // its own address here.
        CrawledPage page;
        // While the page is not in use (packUsed), it is kept out of memory: in the spill
        // file, or compressed here when the file cannot be written.
        bool packedAway = false;
        PageSpill::Slot spilled;
        QByteArray packed;
        int depth = kNoDepth;
        int expandedDepth = kNoDepth + 1;
    };

    void request(const QString &address, int depth, bool demanded);
    void pump();
    void send(const QString &key);
    void onFetched(const QString &key, const qm::web::FetchResult &result);
    void settle(const QString &key, const qm::web::FetchResult &result,
                const qm::web::RenderedDocument *rendered);
    void arrive(Entry &entry, const qm::web::FetchResult &result,
                const qm::web::RenderedDocument *rendered);
    bool mayFollowRedirect(const QString &key, const QString &target);
    void makeAlias(const QString &key, const QString &of);
    QString rootOf(QString key) const;
    bool hasArrived(const QString &key) const;
    void expand(const QString &key);
    void expandWithAliases(const QString &key);
    void pack(Entry &entry);
    void packUnused(const QString &key);
    void unpack(Entry &entry);
    CrawledPage pageOf(const Entry &entry);
    void reportSpillFailure(const QString &reason);

    qm::web::PageFetcher *m_fetcher = nullptr;
    Settings m_settings;
    Reader m_reader;
    Expander m_expander;
    Observer m_observer;
    qm::web::PageRenderer *m_renderer = nullptr;
    RenderObserver m_renderObserver;
    QHash<QString, Entry> m_entries;
    StringPool m_pool;
    PageSpill m_spill;
    bool m_spillFailed = false;
    CrawledPage m_aliasView;     // the page last taken under an alias
    std::deque<QString> m_ahead; // keys asked for ahead of need, in order
    QString m_waitingFor;        // key
    int m_inFlight = 0;
    int m_fetchCount = 0;
    // The stale-run guard: bumped as a run starts or ends; a late reply of an older
    // generation is dropped.
    quint64 m_generation = 0;
};

} // namespace qm::site
