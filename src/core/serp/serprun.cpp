/*
 * Runs a search-results analysis range by range, driven by timers and signals. startRange builds
 * the query, loadResultsPage paces requests to the results page source, and onResultsPageLoaded
 * checks for check pages and the total and collects addresses into per-position slots. After the
 * last load, summarise writes statistics rows and startPageAnalysis fetches and counts each
 * distinct accepted address. endRange adds resume rows, then starts the next range or calls
 * finishRun. Steps that follow a message run as its continuation in show, which may wait for
 * answerMessage.
 */
#include "serprun.h"

#include "pageanalysis.h"
#include "queryaddress.h"
#include "rangeresume.h"
#include "resultspage.h"
#include "resultspagesource.h"
#include "searchengines.h"
#include "web/pagefetcher.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace qm::serp {

namespace {

// The results a range asks for before it counts as served: every position of the range.
bool tooFewResults(qint64 total, int lastPage)
{
    // Example: a range ending at page 3 asks for 30 results, so a total of 25 is too few while 30
    // is enough.
    return total < qint64(lastPage) * 10;
}

} // namespace

SerpRun::SerpRun(ResultsPageSource *source, QObject *parent)
    : QObject(parent), m_source(source), m_fetcher(new web::PageFetcher(this)),
      m_pageTimer(new QTimer(this)), m_paceTimer(new QTimer(this))
{
    m_pageTimer->setSingleShot(true);
    m_paceTimer->setSingleShot(true);
    m_paceTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire early
    // The pace timer leads to the request, the page timer to the time-out path, and the source's
    // loaded signal to page handling; each handler checks m_running and m_waitingForPage, so a
    // late signal is ignored.
    connect(m_paceTimer, &QTimer::timeout, this, &SerpRun::requestResultsPage);
    connect(m_pageTimer, &QTimer::timeout, this, &SerpRun::onResultsPageTimedOut);
    connect(m_source, &ResultsPageSource::loaded, this, &SerpRun::onResultsPageLoaded);
}

SerpRun::~SerpRun() = default;

const GridRows &SerpRun::grid(SerpGrid which) const
{
    switch (which) {
    case SerpGrid::ResultSet:
        return m_resultSet;
    case SerpGrid::Words:
        return m_words;
    case SerpGrid::Resume:
        break;
    }
    return m_resume;
}

void SerpRun::start(const SerpRunSettings &settings)
{
    // A start while a Run is active is ignored, settings included.
    if (m_running)
        return;
    m_settings = settings;
    m_messages.clear();
    m_collectedAll = false;
    m_stoppedByCheck = false;
    m_sinceLastRequest.invalidate();
    m_resultSet = resultSetHeaderRows();
    m_words = {wordGridHeaderRow(), gridRow(kWordGridColumns)};
    m_resume = {resumeHeaderRow()};
    if (const auto checked = validateRun(settings.input); !checked) {
        // finished(false) is posted through the event loop, so it arrives after start returns, and
        // with held messages only after the answer. m_running stays false, so cancel does nothing
        // meanwhile.
        show(checked.errorText(), text::MessageKind::Information,
             [this] { QTimer::singleShot(0, this, [this] { emit finished(false); }); });
        return;
    }
    m_running = true;
    m_fetcher->setTimeoutSeconds(settings.timeoutSeconds);
    m_fetcher->setMaxParallel(qMax(1, settings.parallel));
    m_rangeIndex = 0;
    startRange();
}

void SerpRun::cancel()
{
    if (!m_running)
        return;
    // This also reaches a range still in its search phase: startPageAnalysis then skips fetching
    // and ends the range. startRange sets the flag again, so the next range runs normally.
    m_analysisRunning = false;
    emit progressed({SerpPhase::CancelAsked});
    if (m_analysis)
        m_analysis->cancel();
}

void SerpRun::answerMessage()
{
    // The continuation is taken out before it runs, so it may show another message and store a new
    // one; a call with nothing pending does nothing.
    if (const std::function<void()> next = std::exchange(m_afterMessage, {}))
        next();
}

void SerpRun::startRange()
{
    const RunInput &input = m_settings.input;
    m_range = input.ranges.at(m_rangeIndex);
    emit rangeStarted(m_rangeIndex);
    m_analysisRunning = true;
    m_searchAborted = false;
    m_noResultsAbort = false;
    emit progressed({SerpPhase::Initializing});

    // One slot per result position: a range from 0 to 3 gives 30 slots, each with one empty count
    // per term.
    const qsizetype positions = qsizetype(m_range.to - m_range.from) * 10;
    const qsizetype terms = input.terms.size();
    m_slots = QList<Slot>(positions, Slot{QString(), QList<UrlPartCount>(terms)});
    m_collected = 0;
    m_urlTermRows = UrlTermRows(positions, QList<UrlPartCount>(terms));
    m_subdomainWordTotal = 0;
    m_pages.clear();
    m_urlSummary.clear();
    m_termTotals = QList<PlaceTotals>(terms);
    m_placeWordTotals = PlaceTotals();
    m_resultSet.replace(0, resultSetHeaderRows().at(0));
    m_resultSet.replace(1, resultSetHeaderRows().at(1));

    const int engine = isEngineIndex(input.engineIndex) ? input.engineIndex : 0;
    m_currentPage = m_range.from;
    m_queryUrl = queryAddress(engineBaseAddress(engine, m_settings.baseOverride), input.phrase,
                              searchEngines().at(engine).languageCode, m_range.from, m_range.to);
    m_waitingForPage = true;
    loadResultsPage();
}

void SerpRun::loadResultsPage()
{
    const qint64 pace = m_settings.resultsPagePaceMs;
    // Before the Run's first request the timer is invalid and counts as a full pace, so the first
    // page is asked at once.
    const qint64 waited = m_sinceLastRequest.isValid() ? m_sinceLastRequest.elapsed() : pace;
    if (waited >= pace) {
        requestResultsPage();
        return;
    }
    // Example: pace 10000 ms and 4000 ms since the last request give Pacing with waitMs 6000 of
    // 10000, and the timer fires after 6000 ms, capped at int's maximum.
    const qint64 remaining = pace - waited;
    SerpProgress pacing{SerpPhase::Pacing};
    pacing.waitMs = remaining;
    pacing.paceMs = pace;
    emit progressed(pacing);
    m_paceTimer->start(int(std::min<qint64>(remaining, std::numeric_limits<int>::max())));
}

void SerpRun::requestResultsPage()
{
    // A pace timer firing after the range ended or the Run finished makes no request.
    if (!m_running || !m_waitingForPage)
        return;
    m_sinceLastRequest.start();
    if (m_settings.resultsPageTimeoutMs > 0)
        m_pageTimer->start(int(
            std::min<qint64>(m_settings.resultsPageTimeoutMs, std::numeric_limits<int>::max())));
    m_source->load(m_queryUrl);
}

void SerpRun::onResultsPageTimedOut()
{
    if (!m_running || !m_waitingForPage)
        return;
    m_waitingForPage = false;
    m_source->stop();
    endForNoResults(messages::kNoResults);
}

void SerpRun::onResultsPageLoaded(const web::DocumentElements &elements)
{
    if (!m_running || !m_waitingForPage)
        return;
    m_pageTimer->stop();
    const LoadedPageSigns signs = m_source->lastPageSigns();
    // The check page is tested before the total, so it stops the Run even on a range's first load.
    if (const CheckPageKind check = recogniseCheckPage(signs); check != CheckPageKind::None) {
        stopForCheckPage(check, signs.address.isEmpty() ? m_queryUrl : signs.address);
        return;
    }
    // The total is read only on a load made while m_currentPage is 0, the first load of a range
    // starting at page 0.
    if (m_currentPage == 0 && !checkResultsTotal(elements))
        return;
    // Loads before page `to` are collected and the next is paced; the load at `to` is not
    // collected and closes the search. Example: from 0 to 3 makes four loads, pages 0 to 2
    // collected.
    if (m_currentPage < m_range.to) {
        collect(elements);
        SerpProgress read{SerpPhase::ResultsPageRead};
        read.number = m_currentPage;
        read.count = m_range.to;
        emit progressed(read);
        ++m_currentPage;
        loadResultsPage();
        return;
    }
    // The last load of the range: the search phase is over.
    m_waitingForPage = false;
    ++m_currentPage;
    summarise();
    startPageAnalysis();
}

bool SerpRun::checkResultsTotal(const web::DocumentElements &elements)
{
    const auto total = readResultsTotal(elements);
    // An unreadable total ends the range without resume rows; m_noResultsAbort stays false, so
    // rangeEnded reports results and the next range still runs.
    if (!total) {
        m_waitingForPage = false;
        m_searchAborted = true;
        show(searchFailureMessage(m_collected, QStringLiteral("Quillomat"),
                                  QStringLiteral("Type mismatch")),
             text::MessageKind::Critical, [this] { endRange(); });
        return false;
    }
    if (*total == 0 || tooFewResults(*total, m_range.to)) {
        m_waitingForPage = false;
        endForNoResults(*total == 0 ? messages::kNoResults : tooFewResultsMessage(m_range.to));
        return false;
    }
    setResultsTotal(*total);
    return true;
}

void SerpRun::stopForCheckPage(CheckPageKind kind, const QString &address)
{
    // The whole Run stops: every further request would meet the same check.
    m_waitingForPage = false;
    m_searchAborted = true;
    m_stoppedByCheck = true;
    m_source->stop();
    // The continuation skips endRange: the Words grid gets no end rows, no resume rows are written
    // and no later range starts, yet finishRun emits finished(true).
    show(checkPageMessage(kind, address), text::MessageKind::Critical, [this] {
        setResultsTotal(0);
        emit progressed({SerpPhase::StoppedByCheck});
        emit rangeEnded(m_rangeIndex, true);
        finishRun();
    });
}

void SerpRun::endForNoResults(const QString &text)
{
    m_searchAborted = true;
    show(text, text::MessageKind::Information, [this] {
        // Set only here, just before endRange reads and clears it, so rangeEnded reports noResults
        // and a last range ends without the "collected" message.
        m_noResultsAbort = true;
        setResultsTotal(0);
        // The range ends here: its status no longer says it is starting.
        emit progressed({SerpPhase::RangeLeft});
        endRange();
    });
}

void SerpRun::collect(const web::DocumentElements &elements)
{
    const QStringList &terms = m_settings.input.terms;
    const Qt::CaseSensitivity cs =
        m_settings.input.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QStringList addresses = collectResultUrls(elements);
    for (qsizetype u = 0; u < addresses.size(); ++u) {
        const QString &address = addresses.at(u);
        QList<UrlPartCount> counts;
        for (const QString &term : terms)
            counts.append(countUrlParts(address, term, cs));
        m_subdomainWordTotal += double(subdomainWordCount(address));
        // Each page read rewrites the rows from its first position on.
        if (u < m_urlTermRows.size())
            m_urlTermRows[u] = counts;
        // Addresses beyond the range's slots are dropped, though m_collected still counts them.
        if (m_collected < m_slots.size())
            m_slots[m_collected] = Slot{address, counts};
        ++m_collected;
    }
}

void SerpRun::summarise()
{
    emit progressed({SerpPhase::Dumping});
    m_collected = 0;
    m_urlSummary = summariseUrlParts(m_urlTermRows, m_settings.input.terms.size(), m_slots.size());
    const QString label = rangeLabel(m_range.from, m_range.to);
    append(SerpGrid::Resume, {gridRow(kResumeColumns, {label})});
    // Ranks continue after earlier pages: a range from page 2 has offset 20, so its first address
    // is rank 21.
    m_rankOffset = qint64(m_range.from) * 10;
    append(
        SerpGrid::ResultSet,
        {gridRow(kResultSetColumns),
         gridRow(kResultSetColumns, {QString(), label}, RowMark::RangeLabel),
         gridRow(kResultSetColumns),
         gridRow(kResultSetColumns, {QString(), QStringLiteral("Details: ")}, RowMark::RangeLabel),
         gridRow(kResultSetColumns)});
    append(SerpGrid::Words, {gridRow(kWordGridColumns)});
    emit progressed({SerpPhase::SearchingUrls});
    emit searchPhaseEnded(m_rangeIndex);
}

void SerpRun::startPageAnalysis()
{
    emit progressed({SerpPhase::Validating});
    QSet<QString> seen;
    for (const Slot &slot : std::as_const(m_slots)) {
        // Addresses matching after case folding count as one; the first slot of each is kept, in
        // slot order.
        const QString key = slot.address.toCaseFolded();
        if (!urlAccepted(slot.address) || seen.contains(key))
            continue;
        seen.insert(key);
        m_pages.append(slot);
    }
    if (m_pages.size() < m_slots.size())
        emit invalidUrlsFound(messages::kInvalidUrls);
    // A cancel during the search phase lands here: the range ends through the event loop without
    // fetching any page.
    if (!m_analysisRunning) {
        emit progressed({SerpPhase::Cancelled});
        QTimer::singleShot(0, this, &SerpRun::endRange);
        return;
    }
    QStringList addresses;
    for (const Slot &page : std::as_const(m_pages))
        addresses.append(page.address);
    if (m_analysis)
        m_analysis->deleteLater();
    m_analysis = new PageAnalysis(m_fetcher, this);
    connect(m_analysis, &PageAnalysis::pageStarted, this, [this](qsizetype index) {
        SerpProgress started{SerpPhase::PageStarted};
        started.address = m_pages.at(index).address;
        started.number = index + 1;
        started.count = m_pages.size();
        emit progressed(started);
    });
    connect(m_analysis, &PageAnalysis::pageArrived, this, &SerpRun::onPageArrived);
    // Queued, so endRange, which may start the next range and replace m_analysis, runs only after
    // the analysis has returned from emitting finished.
    connect(
        m_analysis, &PageAnalysis::finished, this,
        [this](bool cancelled) {
            if (cancelled)
                emit progressed({SerpPhase::Cancelled});
            endRange();
        },
        Qt::QueuedConnection);
    m_analysis->start(addresses, m_settings.parallel);
}

void SerpRun::onPageArrived(qsizetype index, const web::FetchResult &result, bool requested)
{
    if (!requested || result.timedOut())
        return; // an empty address or a time-out gets no block
    const RunInput &input = m_settings.input;
    // A failed fetch counts as an empty page, so it still gets a block, with zero counts.
    const QString page = result.ok() ? result.text : QString();
    const PageCounts counts =
        countPage(page, input.terms, input.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const Slot &slot = m_pages.at(index);
    // Example: a range from page 1 has offset 10, so m_pages index 0 gets rank 11.
    append(SerpGrid::ResultSet, resultBlockRows(slot.address, m_rankOffset + index + 1, input.terms,
                                                counts, slot.counts));
    addPageTotals(counts, m_placeWordTotals, m_termTotals);
}

void SerpRun::endRange()
{
    // After finishRun, as after a check page, a late endRange adds nothing.
    if (!m_running)
        return;
    append(SerpGrid::Words,
           {gridRow(kWordGridColumns), gridRow(kWordGridColumns, {}, RowMark::RangeEnd)});
    // Aborted searches get no resume rows; a range cancelled during page analysis still gets them,
    // from the totals gathered so far.
    if (!m_searchAborted) {
        RangeFigures figures;
        figures.terms = m_settings.input.terms;
        figures.termTotals = m_termTotals;
        figures.placeWordTotals = m_placeWordTotals;
        figures.urlSummary = m_urlSummary;
        figures.subdomainWordTotal = m_subdomainWordTotal;
        figures.topSubdomainCounts = QList<qint64>(figures.terms.size(), 0);
        // Per term, the subdomain counts of the first ten slots are summed; value() gives a
        // default count where a slot holds fewer terms.
        for (qsizetype u = 0; u < 10 && u < m_slots.size(); ++u) {
            for (qsizetype w = 0; w < figures.terms.size(); ++w)
                figures.topSubdomainCounts[w] += m_slots.at(u).counts.value(w).subdomain;
        }
        append(SerpGrid::Resume, rangeResumeRows(figures));
    }
    const bool lastRange = m_rangeIndex + 1 >= m_settings.input.ranges.size();
    const bool noResults = std::exchange(m_noResultsAbort, false);
    m_searchAborted = false;
    emit rangeEnded(m_rangeIndex, noResults);
    // Only a last range with results shows the "collected" message and marks the Run collected; a
    // last range without results finishes silently.
    if (lastRange && !noResults) {
        emit progressed({SerpPhase::Ready});
        m_collectedAll = true;
        show(messages::kCollected, text::MessageKind::Information, [this] { finishRun(); });
        return;
    }
    if (lastRange) {
        finishRun();
        return;
    }
    append(SerpGrid::ResultSet, {gridRow(kResultSetColumns)});
    ++m_rangeIndex;
    startRange();
}

void SerpRun::finishRun()
{
    m_pageTimer->stop();
    m_paceTimer->stop();
    m_running = false;
    m_analysisRunning = false;
    // Emitted as completed after every valid input, a check-page stop included.
    emit finished(true);
}

void SerpRun::show(const QString &text, text::MessageKind kind, std::function<void()> next)
{
    const SerpMessage shown{text, kind, QString()};
    m_messages.append(shown);
    // Only a message with a continuation waits; without next, the Run carries on even when
    // holding.
    if (m_holdOnMessages && next) {
        m_afterMessage = std::move(next);
        emit message(shown);
        return;
    }
    emit message(shown);
    if (next)
        next();
}

QString SerpRun::caption() const
{
    return m_resultsTotal > 0 ? resultsFoundCaption(m_resultsTotal) : kAnalysisCaption;
}

void SerpRun::setResultsTotal(qint64 total)
{
    m_resultsTotal = total;
    emit resultsTotalChanged(total);
}

void SerpRun::append(SerpGrid which, const GridRows &rows)
{
    GridRows &target = which == SerpGrid::ResultSet ? m_resultSet
                       : which == SerpGrid::Words   ? m_words
                                                    : m_resume;
    // first is the index of the first new row, so the new rows run from first to first + count -
    // 1.
    const qsizetype first = target.size();
    target.append(rows);
    emit rowsAppended(which, first, rows.size());
}

} // namespace qm::serp
