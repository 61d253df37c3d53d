/*
 * Wraps a CrawlStore and a CrawlRecorder so a site crawl is written while it runs, either to the
 * --db path or, for an audit without one, to a file in a temporary directory. Callers build it
 * before the crawl and call begin for a new run or resume for a stored one. Afterwards they read
 * rows back through storedRows and add the run to the JSON result with addTo. Store problems never
 * stop the crawl: report prints the first reason and keeps it for addTo.
 */
#include "sitestorage.h"

#include "output.h"

#include "site/sitecrawl.h"

#include "history/runsettings.h"

#include <QDateTime>

#include <csignal>

namespace qm::cli {

// Nothing is created when neither a path nor an audit needs a store, so the other methods check
// m_requested before using m_recorder.
SiteStorage::SiteStorage(const QString &path, qm::site::SiteCrawl &crawl, bool audited)
    : m_requested(!path.isEmpty() || audited)
{
    if (!m_requested)
        return;
    QString file = path;
    if (file.isEmpty()) {
        m_temporary = std::make_unique<QTemporaryDir>();
        file = m_temporary->filePath(QStringLiteral("audit.sqlite"));
    }
    // The recorder is made even if opening fails below, so isUsable and runId can always ask it;
    // later write failures arrive through storeFailed.
    m_recorder = std::make_unique<history::CrawlRecorder>(m_store, crawl);
    QObject::connect(m_recorder.get(), &history::CrawlRecorder::storeFailed, m_recorder.get(),
                     [this](const QString &reason) { report(reason); });
    if (const history::StoreStatus opened = m_store.open(file); !opened)
        report(opened.errorText());
}

SiteStorage::~SiteStorage() = default;

bool SiteStorage::isUsable() const
{
    return m_requested && m_recorder->isRecording();
}

void SiteStorage::begin(const QString &address, const qm::site::SiteCrawlOptions &options)
{
    // On a store that failed to open this does nothing, because the constructor has already
    // reported why.
    if (!m_requested || !m_store.isOpen())
        return;
    const history::RunStart start =
        history::runStart(address, options, QDateTime::currentDateTimeUtc());
    if (!m_recorder->begin(start))
        report(m_recorder->failure());
}

std::optional<qm::site::ResumePoint> SiteStorage::resume(qint64 run)
{
    if (!m_requested || !m_store.isOpen())
        return std::nullopt; // said as the store was opened
    qm::site::ResumePoint point;
    if (!m_recorder->continueRun(run, &point)) {
        printErrorLine(QStringLiteral("site: run %1 cannot go on: ").arg(run) +
                       m_recorder->failure());
        return std::nullopt;
    }
    return point;
}

void SiteStorage::noteStopSignal(int signalNumber)
{
    // Any signal other than SIGINT is recorded as Terminate.
    if (m_recorder)
        m_recorder->setStopReason(signalNumber == SIGINT ? history::StopReason::Interrupt
                                                         : history::StopReason::Terminate);
}

qint64 SiteStorage::runId() const
{
    return m_recorder ? m_recorder->runId() : 0;
}

qm::site::SiteRowSource SiteStorage::storedRows()
{
    // The returned source captures this, so it must not outlive the SiteStorage. With no run id it
    // visits nothing and returns true; otherwise it returns the store's ok().
    return [this](const std::function<void(const qm::site::SiteRow &)> &visit) {
        return runId() == 0 || m_store.forEachRow(runId(), visit).ok();
    };
}

void SiteStorage::addTo(QJsonObject &result) const
{
    if (!m_requested)
        return;
    if (m_temporary) { // no store was asked for: no run to name
        if (!m_reported.isEmpty())
            result.insert(QStringLiteral("storeError"), m_reported);
        return;
    }
    // A requested store always gives "run", as null when nothing was stored, for example {"run":
    // null, "storeError": ...} after a failed open.
    result.insert(QStringLiteral("run"), runId() != 0 ? QJsonValue(runId()) : QJsonValue());
    if (!m_reported.isEmpty())
        result.insert(QStringLiteral("storeError"), m_reported);
}

void SiteStorage::report(const QString &reason)
{
    // Only the first reason is kept and printed, so a failing store does not print a line for
    // every write.
    if (!m_reported.isEmpty())
        return;
    m_reported = reason;
    printErrorLine(QStringLiteral("site: the run is not stored: ") + reason);
}

} // namespace qm::cli
