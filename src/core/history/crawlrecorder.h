#pragma once

#include "auditstore.h"
#include "checkstore.h"
#include "crawlrecords.h"
#include "crawlstore.h"
#include "pagecount.h"
#include "partialrun.h"

#include <QObject>

#include <optional>

namespace qm::site {
class SiteCrawl;
}

namespace qm::history {

// Writes one site crawl into a crawl store as it goes: a run record at the start, then
// everything the crawl commits between two of its progress reports as one batch, and the
// run's end. A store that fails never stops the crawl: recording stops and says why.
class CrawlRecorder : public QObject
{
    Q_OBJECT
public:
    CrawlRecorder(CrawlStore &store, qm::site::SiteCrawl &crawl, QObject *parent = nullptr);

    // Starts a run record; call it before or right after the crawl's start(). False (with the
    // reason in failure()) when the store cannot take it.
    bool begin(const RunStart &start);

    // Goes on writing a stored run that stopped, made ready to go on (CrawlQueueStore::reopen):
    // point receives where it stands. False (with the reason in failure()) when it cannot.
    bool continueRun(qint64 run, qm::site::ResumePoint *point);

    bool isRecording() const { return m_run != 0 && m_failure.isEmpty(); }
    qint64 runId() const { return m_run; }
    // Why the run is not (or no longer) being stored; empty while all is well.
    const QString &failure() const { return m_failure; }
    qint64 pagesListed() const { return m_pages.pages(); }
    // The limits an audited run's issues are judged by when it ends.
    void setThresholds(const qm::audit::AuditThresholds &thresholds) { m_thresholds = thresholds; }
    // Why the crawl is being stopped, said before its stop(); a stop with no reason given is
    // the page limit when the run reached it, the user's otherwise.
    void setStopReason(StopReason reason) { m_stopReason = reason; }

public slots:
    void addProblems(const qm::site::SiteProblems &problems);

signals:
    void storeFailed(const QString &reason);
    // After the run's end was written (or could not be): as soon as the crawl has made its
    // last report, before its closing messages.
    void recorded(qint64 run);

private:
    // Back to no run, nothing pending.
    void forgetRun();
    void onRows(const qm::site::SiteRows &rows);
    void onBrokenLinks(const QStringList &addresses);
    void writeBatch();
    void onAudit(const qm::site::AuditBatch &batch);
    void onChecks(const qm::site::CheckedLinks &links);
    void onQueue(const qm::site::QueueJournal &journal);
    void onFinished(bool stopped);
    void endRun();
    void giveUp(const QString &reason);
    QString stopReasonOfEnd() const;

    CrawlStore &m_store;
    AuditStore m_audit;
    qm::audit::AuditThresholds m_thresholds;
    bool m_audited = false; // the run handed out page facts
    qm::site::SiteCrawl &m_crawl;
    qint64 m_run = 0;
    QString m_failure;
    RunBatch m_pending;
    std::optional<qm::site::QueueJournal> m_pendingQueue;
    PageCount m_pages;
    bool m_ended = false; // the run's end is written (or could not be)
    StopReason m_stopReason = StopReason::None;
};

// The text a stored run keeps for how the crawl ended.
QString outcomeText(int outcome);

} // namespace qm::history
