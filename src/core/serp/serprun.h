#pragma once

#include "checkpage.h"
#include "pagecounts.h"
#include "runinput.h"
#include "serpgrids.h"
#include "serpmessages.h"
#include "serpphase.h"
#include "urlpartstatistics.h"
#include "web/documentelements.h"
#include "web/fetchresult.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace qm::web {
class PageFetcher;
}

namespace qm::serp {

class PageAnalysis;
class ResultsPageSource;

struct SerpRunSettings
{
    RunInput input;
    QString baseOverride;       // replaces the engine's base address when set
    qint64 timeoutSeconds = 10; // request time-out of the result pages
    int parallel = 4;           // result pages fetched at a time
    // The longest a results page may take to load; past it the load is stopped and the range
    // ends as one whose search found nothing. 0 waits without limit.
    qint64 resultsPageTimeoutMs = 30'000;
    // The least time between two requests for results pages; the desktop and the command line
    // set it from their option (one every 10 s by default). 0 asks at once.
    qint64 resultsPagePaceMs = 0;
};

// The grids a Run fills.
enum class SerpGrid
{
    ResultSet, // 18 columns: header rows, range markers, one block per analysed address
    Words,     // 3 columns: header and separator rows
    Resume,    // 17 columns: header, then per range its label, one row per term, a divider
};

// A SERP analysis Run over its ranges, one after the other: for each range the results page
// is loaded through the source, the result addresses and their address-part counts are
// collected, the statistics written, every result page fetched and counted, and the range's
// resume rows added. Driven by the event loop; cancel() ends the page analysis of the range
// in progress after its current address, and the Run goes on with the next range.
// Each range reports its phases: rangeStarted, searchPhaseEnded (only when the search found
// what it asked for), rangeEnded. With setHoldOnMessages(true) the Run waits after each
// message it shows until answerMessage() is called, so the user answers before it goes on.
class SerpRun : public QObject
{
    Q_OBJECT
public:
    explicit SerpRun(ResultsPageSource *source, QObject *parent = nullptr);
    ~SerpRun() override;

    // Checks the input first; a refused input shows its message and finishes at once.
    void start(const SerpRunSettings &settings);
    void cancel();
    bool isRunning() const { return m_running; }

    // Whether the Run waits for answerMessage() after every message (the desktop's boxes).
    void setHoldOnMessages(bool hold) { m_holdOnMessages = hold; }
    bool waitingForAnswer() const { return bool(m_afterMessage); }
    // The message shown last has been answered: the Run goes on.
    void answerMessage();
    // The last Run ended with "The data have been colected." (its resume is complete).
    bool collected() const { return m_collectedAll; }
    // The last Run was stopped by an engine's check page (consent, CAPTCHA, unusual traffic).
    bool stoppedByCheckPage() const { return m_stoppedByCheck; }

    const GridRows &grid(SerpGrid which) const;
    // The results the engine said it holds for the range in progress; 0 when none is known.
    qint64 resultsTotal() const { return m_resultsTotal; }
    // The analysis caption for printed output: the results found, or the engine's name.
    QString caption() const;
    const SerpRunSettings &settings() const { return m_settings; }
    const QList<SerpMessage> &messagesShown() const { return m_messages; }

signals:
    void rangeStarted(qsizetype index);
    // The search found its results and their statistics are written; the page analysis follows.
    void searchPhaseEnded(qsizetype index);
    // noResults: the search found no or too few results, or its results page timed out.
    void rangeEnded(qsizetype index, bool noResults);
    void message(const qm::serp::SerpMessage &message);
    // Each phase of a range, with its numbers.
    void progressed(const qm::serp::SerpProgress &progress);
    void resultsTotalChanged(qint64 total); // 0: no total known
    void invalidUrlsFound(const QString &text);
    void rowsAppended(qm::serp::SerpGrid grid, qsizetype first, qsizetype count);
    void finished(bool completed); // false when the input was refused

private:
    struct Slot
    {
        QString address;
        QList<UrlPartCount> counts; // per term
    };

    void startRange();
    void onResultsPageLoaded(const web::DocumentElements &elements);
    void loadResultsPage();
    void requestResultsPage();
    void stopForCheckPage(CheckPageKind kind, const QString &address);
    void onResultsPageTimedOut();
    bool checkResultsTotal(const web::DocumentElements &elements);
    void endForNoResults(const QString &text);
    void collect(const web::DocumentElements &elements);
    void summarise();
    void startPageAnalysis();
    void onPageArrived(qsizetype index, const web::FetchResult &result, bool requested);
    void endRange();
    void finishRun();
    // Shows a message, then goes on with next: at once, or once the message is answered.
    void show(const QString &text, text::MessageKind kind, std::function<void()> next = {});
    void setResultsTotal(qint64 total);
    void append(SerpGrid which, const GridRows &rows);

    ResultsPageSource *m_source;
    web::PageFetcher *m_fetcher;
    QTimer *m_pageTimer;
    QTimer *m_paceTimer;
    QElapsedTimer m_sinceLastRequest; // invalid until the Run's first request
    std::function<void()> m_afterMessage;
    bool m_holdOnMessages = false;
    bool m_collectedAll = false;
    bool m_stoppedByCheck = false;
    QPointer<PageAnalysis> m_analysis;
    SerpRunSettings m_settings;
    GridRows m_resultSet, m_words, m_resume;
    QList<SerpMessage> m_messages;
    qint64 m_resultsTotal = 0;
    bool m_running = false;

    // The range in progress.
    qsizetype m_rangeIndex = 0;
    SerpRange m_range;
    QString m_queryUrl;
    int m_currentPage = 0;
    bool m_waitingForPage = false;
    bool m_analysisRunning = false;
    bool m_searchAborted = false;
    bool m_noResultsAbort = false;
    QList<Slot> m_slots;       // one per result asked for; unfilled slots are empty
    qsizetype m_collected = 0; // the next free slot
    UrlTermRows m_urlTermRows; // of the last results page read, by position on the page
    double m_subdomainWordTotal = 0;
    QList<Slot> m_pages; // the cleaned addresses being analysed
    qint64 m_rankOffset = 0;
    QList<UrlPartSummary> m_urlSummary;
    QList<PlaceTotals> m_termTotals;
    PlaceTotals m_placeWordTotals;
};

} // namespace qm::serp
