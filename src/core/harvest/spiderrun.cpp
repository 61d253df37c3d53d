#include "spiderrun.h"

#include "harvestsession.h"
#include "linkcollection.h"
#include "text/localenumbers.h"
#include "web/pagefetcher.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qm::harvest {

SpiderRun::SpiderRun(HarvestSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_fetcher(new qm::web::PageFetcher(this))
{
    m_fetcher->setTimeoutSeconds(kFetchTimeoutSeconds);
}

SpiderRun::~SpiderRun()
{
    ++m_generation; // late replies must not reach a run that is going away
}

void SpiderRun::setFetchTimeoutSeconds(qint64 seconds)
{
    m_fetcher->setTimeoutSeconds(seconds);
}

qint64 SpiderRun::fetchTimeoutMs() const
{
    return m_fetcher->timeoutMs();
}

void SpiderRun::setFetchTimeoutMs(qint64 milliseconds)
{
    m_fetcher->setTimeoutMs(milliseconds);
}

qint64 SpiderRun::linkTimeoutSeconds(const QString &requestTimeout)
{
    const double seconds = std::floor(qm::text::leadingNumber(requestTimeout));
    return seconds >= 1 ? qint64(seconds) : kFetchTimeoutSeconds;
}

int SpiderRun::maximumPages(const QString &text)
{
    // A decimal number with an optional fraction and exponent; "inf", "nan" and hexadecimal
    // forms are not numbers here.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return 0;
    // Past the double range strtod gives infinity: a number too large, held to the maximum.
    const double value = std::strtod(trimmed.toLatin1().constData(), nullptr);
    if (value < 1 || (std::isfinite(value) && value != std::floor(value)))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

bool SpiderRun::start(const qm::web::DocumentElements &elements, const HarvestSettings &settings)
{
    if (m_running)
        return false;
    m_running = true;
    m_stopped = false;
    ++m_generation;
    m_links.clear();
    m_ready.clear();
    m_inFlight.clear();
    m_cursor = 0;
    m_nextFetch = 0;
    emit started();
    m_session.log().appendLog(m_session.nowText() + QStringLiteral(" - Starting Spider"));

    const int maximum = maximumPages(settings.maxPages);
    if (maximum <= 0) {
        // Nothing to visit: the run ends without its end-of-run steps.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                emit finished();
            },
            Qt::QueuedConnection);
        return true;
    }
    setVisiting(true);
    m_links = collectLinks(elements, settings.excludeWords, maximum);
    m_parallel = HarvestSettings::clampParallelRequests(settings.parallelRequests);
    m_fetcher->setMaxParallel(m_parallel);
    // Each run reads robots.txt afresh.
    if (m_politeness)
        m_fetcher->setPoliteness(*m_politeness);
    else
        m_fetcher->clearPoliteness();
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation && m_running)
                advance();
        },
        Qt::QueuedConnection);
    return true;
}

void SpiderRun::stop()
{
    if (!m_visiting)
        return;
    m_stopped = true;
    setVisiting(false);
    appendEndText();
}

bool SpiderRun::isNeverFetched(const QString &link) const
{
    if (link.contains(QLatin1String("javascript:")))
        return true;
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("http://") ||
        trimmed == QLatin1String("https://"))
        return true;
    // Only web pages are fetched: a mailto:, ftp: or file: link is passed over.
    qm::web::FetchError errorNumber = qm::web::kNoError;
    qm::web::requestUrlFor(trimmed, &errorNumber);
    return errorNumber == qm::web::kUnsupportedScheme;
}

void SpiderRun::advance()
{
    const int count = int(m_links.size());
    while (m_cursor < count) {
        if (isNeverFetched(m_links.at(m_cursor))) {
            ++m_cursor;
            continue;
        }
        // Once stopped, the pages not yet fetched are passed over.
        if (!m_visiting && !m_inFlight.contains(m_cursor) && !m_ready.contains(m_cursor))
            break;
        if (m_ready.contains(m_cursor)) {
            const qm::web::FetchResult result = m_ready.take(m_cursor);
            if (!commit(m_cursor, result)) {
                endRun();
                return;
            }
            ++m_cursor;
            continue;
        }
        if (m_visiting)
            fillFetchWindow();
        return; // the page at the cursor is on its way
    }
    endRun();
}

void SpiderRun::fillFetchWindow()
{
    m_nextFetch = std::max(m_nextFetch, m_cursor);
    const int count = int(m_links.size());
    while (m_inFlight.size() + m_ready.size() < m_parallel && m_nextFetch < count) {
        const int index = m_nextFetch++;
        if (!isNeverFetched(m_links.at(index)))
            startFetch(index);
    }
}

void SpiderRun::startFetch(int index)
{
    m_inFlight.insert(index);
    qm::web::FetchReply *reply = m_fetcher->fetch(m_links.at(index));
    const quint64 generation = m_generation;
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, generation, index](const qm::web::FetchResult &result) {
                if (generation == m_generation && m_running)
                    onFetched(index, result);
            });
}

void SpiderRun::onFetched(int index, const qm::web::FetchResult &result)
{
    m_inFlight.remove(index);
    m_ready.insert(index, result);
    if (index == m_cursor)
        advance();
}

bool SpiderRun::commit(int index, const qm::web::FetchResult &result)
{
    const QString &link = m_links.at(index);
    // A page robots.txt keeps us from was never asked for.
    const bool skipped = result.errorNumber == qm::web::kDisallowedByRobots;
    if (!skipped)
        m_session.countPageFetched();
    // A page that never arrived is not reported as downloaded, and there is nothing to scan.
    const bool failed = !result.ok() && !result.timedOut();
    if (!failed) {
        m_session.tagStore().scanMetaTags(result.ok() ? result.text : QString(), link,
                                          qm::web::MetaTagStore::ScanForm::Harvest);
    }
    // Stopped while this page was on its way: its tags stay in the harvest but are
    // not listed, and no line is written for it.
    if (!m_visiting)
        return false;
    if (result.timedOut()) {
        m_session.log().appendLog(QStringLiteral("Timed out: ") + link);
    } else if (skipped) {
        m_session.log().appendLog(QStringLiteral("Skipped: ") + link +
                                  QStringLiteral(" (robots.txt)"));
    } else if (failed) {
        m_session.log().appendLog(QStringLiteral("Failed: ") + link + QStringLiteral(" (") +
                                  result.errorText + u')');
    } else {
        m_session.log().appendLog(link.trimmed() + QStringLiteral(" downloaded"));
        m_session.listLatestPage(link);
    }
    m_session.setProgress(index * (100.0 / double(m_links.size())));
    return true;
}

void SpiderRun::appendEndText()
{
    m_session.log().appendText(QStringLiteral("\r\n\r\n") + m_session.nowText() +
                               QStringLiteral(" - Process Complete "));
    m_session.setProgress(100);
}

void SpiderRun::endRun()
{
    appendEndText();
    if (m_session.keywordList().rowCount() > 0) {
        m_session.keywordList().sumAppearances();
        m_session.keywordList().recalcPercents(m_session.locale());
    }
    setVisiting(false);
    // Pages fetched ahead of a stop are dropped.
    ++m_generation;
    m_running = false;
    m_inFlight.clear();
    m_ready.clear();
    m_fetcher->cancel();
    emit finished();
}

void SpiderRun::setVisiting(bool visiting)
{
    if (m_visiting == visiting)
        return;
    m_visiting = visiting;
    emit visitingChanged(visiting);
}

} // namespace qm::harvest
