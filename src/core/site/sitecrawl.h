#pragma once

#include "siteresults.h"
#include "siterow.h"

#include "web/fetchresult.h"
#include "web/politenesssettings.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <deque>
#include <optional>

namespace qm::web {
class MetaTagStore;
class PageFetcher;
} // namespace qm::web

namespace qm::site {

struct SiteCrawlOptions
{
    static constexpr int kMinParallel = 1;
    static constexpr int kMaxParallel = 32;

    int parallelRequests = 4; // pages fetched at once
    int timeoutSeconds = 30;  // per fetch
    bool pageCache = true;    // off: every visit fetches its page again
    bool keepRows = true;     // off: rows are only handed out (rowsAdded), never held
};

// Walks one site four levels deep from a start address, lists every meta tag of every page
// visited and the pages whose title marks them broken. Pages are fetched several at a time
// and ahead of need, but every row, broken link and message comes in the order of a run
// that fetches one page at a time. Each address is fetched at most once per run.
class SiteCrawl : public QObject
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

    // Starts a run with the text of the Site URL box; everything is reported through the
    // event loop, never from inside start(). A run in progress is stopped first.
    void start(const QString &siteUrlText);
    // Ends the run at once; the rows listed so far stay.
    void stop();

    bool isRunning() const { return m_outcome == Outcome::Running && m_started; }
    Outcome outcome() const { return m_outcome; }
    // The rows listed so far (none when the options say not to keep them).
    const SiteRows &rows() const { return m_results.rows(); }
    const QStringList &brokenLinks() const { return m_results.brokenLinks(); }
    // Requests made: pages, robots.txt and the pages asked again after 429 or 503.
    int fetchCount() const;

signals:
    void rowsAdded(const qm::site::SiteRows &rows);
    void brokenLinksAdded(const QStringList &addresses);
    void message(const QString &text, qm::site::SiteCrawl::MessageKind kind);
    void progress(int level, int pagesDone);
    void finished(bool stopped);

private:
    struct Action;
    struct Page;

    void advance();
    bool processFront();
    bool takePage(const QString &address, bool needsText, int depth, Page *page);
    void request(const QString &address, int depth, bool demanded);
    void pump();
    void send(const QString &address);
    void onFetched(const QString &address, const qm::web::FetchResult &result);
    void speculate(Page &page);
    void releaseText(const QString &address);

    void crawlStart(const QString &startText);
    void visit(const Action &action);
    void step(const Action &action);
    void appendKnown(const QStringList &links);
    void end(Outcome outcome, const QStringList &messages, MessageKind kind);
    void flush();

    qm::web::MetaTagStore &m_store;
    qm::web::PageFetcher *m_fetcher = nullptr;
    SiteCrawlOptions m_options;

    // Run state.
    bool m_started = false;
    Outcome m_outcome = Outcome::Finished;
    std::deque<Action> m_actions;
    QStringList m_levelLinks[4]; // [1] to [3] are the level lists
    QStringList m_knownAddresses;
    QSet<QString> m_knownKeys;
    QString m_root;
    QString m_startAddress;
    SiteResults m_results;
    qsizetype m_rowsSent = 0;
    qsizetype m_rowsLetGo = 0; // rows handed out and not kept
    qsizetype m_brokenSent = 0;
    int m_level = 1;
    int m_pagesDone = 0;

    // Fetching.
    QHash<QString, Page> m_pages;
    std::deque<QString> m_speculative;
    QString m_waitingFor;
    int m_inFlight = 0;
    int m_fetchCount = 0;
    qint64 m_heldTextBytes = 0;
    quint64 m_runId = 0;
    std::optional<qm::web::PolitenessSettings> m_politeness;
};

} // namespace qm::site
