#pragma once

#include "auditbatch.h"
#include "checkedlink.h"
#include "crawlpolicy.h"
#include "crawlqueue.h"
#include "crawlscope.h"
#include "sitemapsettings.h"
#include "siteproblem.h"
#include "siteresults.h"
#include "siterow.h"

#include "web/politenesssettings.h"
#include "web/siterequests.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

namespace qm::web {
class MetaTagStore;
class PageRenderer;
} // namespace qm::web

namespace qm::site {

class PageCache;
class PageAuditor;
class PageChecks;
class LinkChecker;
class SitemapFinder;

// How a run reads links: by the site crawl's own rules, or as a browser does.
enum class LinkMode
{
    Classic,
    Standard
};

// "classic" or "standard", as runs are stored and printed.
QString linkModeName(LinkMode mode);

struct SiteCrawlOptions
{
    static constexpr int kMinParallel = 1;
    static constexpr int kMaxParallel = 32;

    int parallelRequests = 4; // pages fetched at once
    int timeoutSeconds = 30;  // per fetch
    bool pageCache = true;    // off: every visit fetches its page again
    bool keepRows = true;     // off: rows are only handed out (rowsAdded), never held
    LinkMode mode = LinkMode::Classic;
    int maxPages = 0;   // the run stops once this many pages are listed; 0: no limit
    bool audit = false; // standard mode: the facts of every page used are handed out too
    // Standard mode only: which pages are taken, and what the site's own requests carry.
    CrawlScope scope = {};
    qm::web::SiteRequests requests = {};
    // Standard mode: the links of crawled pages that leave the site, and what the pages load,
    // are each asked for once (never read further) before the run ends.
    bool checkExternal = false;
    bool checkResources = false;

    bool checks() const { return mode == LinkMode::Standard && (checkExternal || checkResources); }
    SitemapSettings sitemaps = {}; // audited standard runs: the sitemaps checked against the links
    // Standard mode, with a renderer set: each HTML page is read as the browser engine shows it
    // once its scripts ran.
    bool render = false;
};

// Walks one site four levels deep from a start address, lists every meta tag of every page
// visited and the pages that are broken, and names every page that failed. Pages are fetched
// several at a time and ahead of need, but every row, broken link and message comes in the
// order of a run that fetches one page at a time. Each resource is fetched at most once per
// run, however its address is spelt; the rows keep the spellings the link rules produce.
class SiteCrawl : public QObject, private CrawlContext
{
    Q_OBJECT
public:
    enum class MessageKind
    {
        Information,
        Warning
    };
    Q_ENUM(MessageKind)

    enum class Outcome
    {
        Running,
        NoAddress,    // "A URL must enter"
        SiteNotFound, // "Site URL does not exist"
        Finished,     // "analyze finished"
        Stopped
    };
    Q_ENUM(Outcome)

    // The store's site list is emptied at every start and receives the tags of the run.
    explicit SiteCrawl(qm::web::MetaTagStore &store, QObject *parent = nullptr);
    ~SiteCrawl() override;

    void setOptions(const SiteCrawlOptions &options);
    const SiteCrawlOptions &options() const { return m_options; }
    // How the runs started from here on treat the site: robots.txt, User-Agent, pace. Unset
    // (the start): a plain client.
    void setPoliteness(const std::optional<qm::web::PolitenessSettings> &politeness)
    {
        m_politeness = politeness;
    }

    // What shows the pages of runs with `render` set; not owned, and it must outlive the
    // crawl. Unset: such runs read the pages as sent.
    void setRenderer(qm::web::PageRenderer *renderer) { m_renderer = renderer; }
    // A run reads its pages as the renderer shows them.
    bool renders() const;

    // Starts a run with the text of the Site URL box; everything is reported through the
    // event loop, never from inside start(). A run in progress is stopped first.
    void start(const QString &siteUrlText);
    // Goes on with a stored standard run from where it stopped (the options must be the
    // run's): only what it had not taken is fetched, and what it hands out continues the
    // stored run. Returns false, starting nothing, when the run cannot go on this way.
    bool resume(const QString &siteUrlText, const ResumePoint &point);
    // Whether runs with these options keep their queue (queueAdvanced): standard runs that
    // check no sitemaps and no links off their pages, and do not run the pages' scripts.
    static bool keepsQueue(const SiteCrawlOptions &options);
    // Ends the run at once; the rows listed so far stay.
    void stop();

    bool isRunning() const { return m_outcome == Outcome::Running && m_started; }
    Outcome outcome() const { return m_outcome; }
    // "classic" or "standard": the link mode the options choose for the run.
    QString mode() const;
    // The rows listed so far (none when the options say not to keep them).
    const SiteRows &rows() const { return m_results.rows(); }
    const QStringList &brokenLinks() const { return m_results.brokenLinks(); }
    // Every page that failed or answered 400 or more, in the order the run met them; then
    // each checked address that is broken.
    const SiteProblems &problems() const { return m_problems; }
    // The addresses checked (checkExternal, checkResources), in the order the pages named
    // them; known once the run has ended.
    const CheckedLinks &checkedLinks() const { return m_checked; }
    // Requests made: pages, robots.txt and the pages asked again after 429 or 503; with
    // `render`, the browser engine's requests too.
    int fetchCount() const;
    // Pages asked for that have not arrived yet, for a progress line.
    int waitingCount() const;
    int pagesListed() const { return m_pagesListed; }
    // Rows listed in the run, separators included, whether kept or handed out only.
    qsizetype rowCount() const { return m_rowsLetGo + m_results.rows().size(); }

signals:
    void rowsAdded(const qm::site::SiteRows &rows);
    void brokenLinksAdded(const QStringList &addresses);
    void problemsAdded(const qm::site::SiteProblems &problems);
    // Audited runs only: the facts of the pages used since the last report, in order.
    void auditAdded(const qm::site::AuditBatch &batch);
    // Runs that check links or resources: every address checked, once, as the run ends
    // (before its last problems and progress report).
    void checksAdded(const qm::site::CheckedLinks &links);
    // Runs that keep their queue: what it did since the last report, just before progress.
    void queueAdvanced(const qm::site::QueueJournal &journal);
    void message(const QString &text, qm::site::SiteCrawl::MessageKind kind);
    void progress(int level, int pagesDone);
    void finished(bool stopped);

private:
    // Where an audited run that checks sitemaps is: sitemaps are read first, then the links
    // followed; the sitemaps' other pages are then crawled (when the run starts from them)
    // or fetched, so that their answers are known.
    enum class Phase
    {
        Sitemaps,
        Links,
        Seeded,
        Unreached
    };

    void begin(const QString &siteUrlText, const ResumePoint *point);
    void restore(const ResumePoint &point);
    bool checksSitemaps() const;
    void readSitemaps(const QString &siteUrlText);
    void sitemapsRead();
    // The run's link rounds are over: true when a further phase begins.
    bool beginNextPhase();
    bool stepUnreached();
    void handOutSitemaps(Outcome outcome);
    void advance();
    void end(Outcome outcome, const QStringList &messages, MessageKind kind);
    void flush();
    void startChecks(const ScopeRules &rules);
    void startRendering();
    void addCheckProblems();

    // What the link policy may do.
    const CrawledPage *take(const QString &address, int depth) override;
    void prefetch(const QString &address, int depth) override;
    void pageDone(const QString &address, const CrawledPage &page, const QString &foundOn) override;
    void listPage(const CrawledPage &page, const QString &address, bool testBroken) override;
    void addBrokenLink(const QString &address) override;
    void leaveOut(const QString &address, const QString &foundOn) override;
    void beginLevel(int level) override;
    bool hasListedRows() const override;
    void endNotFound(const QStringList &messages) override;
    void endFinished() override;

    qm::web::MetaTagStore &m_store;
    PageCache *m_cache = nullptr;
    std::unique_ptr<CrawlPolicy> m_policy;
    std::unique_ptr<PageAuditor> m_auditor; // set while a run is audited
    LinkChecker *m_checker = nullptr;
    std::unique_ptr<PageChecks> m_pageChecks;       // set while a run checks links or resources
    bool m_endWhenChecked = false;                  // the pages are done; the checks are not
    std::unique_ptr<SitemapFinder> m_sitemapFinder; // set while a run checks sitemaps
    SiteCrawlOptions m_options;

    // Run state.
    bool m_started = false;
    Outcome m_outcome = Outcome::Finished;
    SiteResults m_results;
    SiteProblems m_problems;
    QSet<QString> m_problemKeys;
    CheckedLinks m_checked;
    bool m_checksSent = false;
    qsizetype m_rowsSent = 0;
    qsizetype m_rowsLetGo = 0; // rows handed out and not kept
    qsizetype m_brokenSent = 0;
    qsizetype m_problemsSent = 0;
    int m_level = 1;
    int m_takenDepth = 0; // the depth of the page taken last
    int m_pagesDone = 0;
    int m_pagesListed = 0;
    // The stale-run guard: bumped as a run starts or ends; a late reply of an older
    // generation is dropped.
    quint64 m_generation = 0;
    Phase m_phase = Phase::Links;
    bool m_phaseBegun = false;      // a further phase began inside the last step
    QSet<QString> m_reached;        // keys of the pages the links from the start page came to
    QSet<QString> m_used;           // keys of every page used
    QList<SeedAddress> m_unreached; // the sitemaps' pages still to fetch
    qsizetype m_nextUnreached = 0;
    std::optional<qm::web::PolitenessSettings> m_politeness;
    qm::web::PageRenderer *m_renderer = nullptr;
    // Final addresses (by resource key) of the pages whose scripts did not let them settle.
    QSet<QString> m_scriptsUnfinished;
    bool m_keepsQueue = false;
    QSet<QString> m_takenBefore; // request keys a resumed run's earlier part fetched
};

} // namespace qm::site
