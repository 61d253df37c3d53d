/*
 * Turns a SiteCrawl's signals into store writes for one run. Rows, broken links, problems and
 * queue journals are buffered, then written as one transaction when the crawl reports progress.
 * Audit facts, script changes and link checks are written as soon as they arrive. A run is started
 * by begin or picked up again by continueRun; after that, isRecording gates every handler, and
 * m_ended keeps the run's end from being written twice. Any store failure goes through giveUp,
 * which drops the buffers, closes the run as stopped if it can, and emits storeFailed.
 */
#include "crawlrecorder.h"

#include "crawlqueuestore.h"
#include "scriptchangestore.h"

#include "site/sitecrawl.h"

namespace qm::history {

using qm::site::SiteCrawl;

// Running, and any value outside the listed outcomes, falls through to "running".
QString outcomeText(int outcome)
{
    switch (SiteCrawl::Outcome(outcome)) {
    case SiteCrawl::Outcome::Finished:
        return QStringLiteral("finished");
    case SiteCrawl::Outcome::Stopped:
        return QStringLiteral("stopped");
    case SiteCrawl::Outcome::SiteNotFound:
        return QStringLiteral("site not found");
    case SiteCrawl::Outcome::NoAddress:
        return QStringLiteral("no address");
    case SiteCrawl::Outcome::Running:
        break;
    }
    return QStringLiteral("running");
}

CrawlRecorder::CrawlRecorder(CrawlStore &store, SiteCrawl &crawl, QObject *parent)
    : QObject(parent), m_store(store), m_audit(store), m_crawl(crawl)
{
    connect(&crawl, &SiteCrawl::auditAdded, this, &CrawlRecorder::onAudit);
    connect(&crawl, &SiteCrawl::checksAdded, this, &CrawlRecorder::onChecks);
    connect(&crawl, &SiteCrawl::rowsAdded, this, &CrawlRecorder::onRows);
    connect(&crawl, &SiteCrawl::brokenLinksAdded, this, &CrawlRecorder::onBrokenLinks);
    connect(&crawl, &SiteCrawl::problemsAdded, this, &CrawlRecorder::addProblems);
    connect(&crawl, &SiteCrawl::queueAdvanced, this, &CrawlRecorder::onQueue);
    // The crawl reports progress after every batch it commits.
    connect(&crawl, &SiteCrawl::progress, this, &CrawlRecorder::writeBatch);
    connect(&crawl, &SiteCrawl::finished, this, &CrawlRecorder::onFinished);
}

void CrawlRecorder::forgetRun()
{
    m_run = 0;
    m_failure.clear();
    m_pending = {};
    m_pendingQueue.reset();
    m_pages.clear();
    m_ended = false;
    m_audited = false;
    m_stopReason = StopReason::None;
}

bool CrawlRecorder::begin(const RunStart &start)
{
    forgetRun();
    const StoreResult<qint64> begun = m_store.beginRun(start);
    if (!begun) {
        m_failure = begun.errorText();
        return false;
    }
    m_run = begun.value();
    return true;
}

bool CrawlRecorder::continueRun(qint64 run, qm::site::ResumePoint *point)
{
    forgetRun();
    CrawlQueueStore queue(m_store);
    // reopen, load and countPages run in turn, each only when the one before succeeded, so counted
    // carries the first failure. m_run is set last, so a failed continuation leaves the recorder
    // not recording.
    const StoreStatus reopened = queue.reopen(run);
    const StoreResult<qm::site::ResumePoint> loaded =
        reopened ? queue.load(run) : StoreResult<qm::site::ResumePoint>(reopened.failure());
    const StoreStatus counted = loaded ? queue.countPages(run, m_pages) : loaded.failure();
    if (!counted) {
        m_failure = counted.errorText();
        return false;
    }
    *point = loaded.value();
    m_audited = point->audited;
    m_run = run;
    return true;
}

void CrawlRecorder::addProblems(const qm::site::SiteProblems &problems)
{
    if (isRecording())
        m_pending.problems += problems;
}

void CrawlRecorder::onRows(const qm::site::SiteRows &rows)
{
    if (!isRecording())
        return;
    m_pages.addRows(rows);
    m_pending.rows += rows;
}

void CrawlRecorder::onAudit(const qm::site::AuditBatch &batch)
{
    if (!isRecording() || m_ended)
        return;
    // Audit facts are written at once rather than buffered, so they are already stored when the
    // next batch's checkpoint reads the audit tables' next positions. m_audited is set even if the
    // write then fails.
    m_audited = true;
    if (const StoreStatus written = m_audit.appendBatch(m_run, batch); !written) {
        giveUp(written.errorText());
        return;
    }
    if (const StoreStatus written = ScriptChangeStore(m_store).append(m_run, batch.pages); !written)
        giveUp(written.errorText());
}

void CrawlRecorder::onChecks(const qm::site::CheckedLinks &links)
{
    if (!isRecording() || m_ended)
        return;
    if (const StoreStatus written = CheckStore(m_store).append(m_run, links); !written)
        giveUp(written.errorText());
}

void CrawlRecorder::onQueue(const qm::site::QueueJournal &journal)
{
    if (!isRecording() || m_ended)
        return;
    // The first journal since the last batch is kept whole; later ones add their queued and taken
    // addresses and replace the progress fields. Example: journals of 3 and then 2 queued
    // addresses leave 5 pending, at the second one's level.
    if (!m_pendingQueue) {
        m_pendingQueue = journal;
        return;
    }
    qm::site::QueueJournal &pending = *m_pendingQueue;
    pending.queued += journal.queued;
    pending.taken += journal.taken;
    pending.level = journal.level;
    pending.pagesDone = journal.pagesDone;
    pending.pagesListed = journal.pagesListed;
    pending.started = journal.started;
}

void CrawlRecorder::onBrokenLinks(const QStringList &addresses)
{
    if (!isRecording())
        return;
    m_pages.addAddresses(addresses);
    m_pending.brokenLinks += addresses;
}

void CrawlRecorder::writeBatch()
{
    if (!isRecording() || m_ended)
        return;
    // Nothing is written for a progress report with nothing pending. The page count written is the
    // running total, not this batch's share.
    if (!m_pending.rows.isEmpty() || !m_pending.brokenLinks.isEmpty() ||
        !m_pending.problems.isEmpty() || (m_pendingQueue && m_pendingQueue->hasEntries())) {
        m_pending.pages = m_pages.pages();
        const qm::site::QueueJournal *queue = m_pendingQueue ? &*m_pendingQueue : nullptr;
        if (const StoreStatus written = m_store.appendBatch(m_run, m_pending, queue); !written) {
            giveUp(written.errorText());
            return;
        }
        m_pending = {};
        m_pendingQueue.reset();
    }
    // The crawl's last report comes after its end, before its closing messages and finished():
    // the run is ended here, so it is stored whole even while a message holds up the rest.
    if (!m_crawl.isRunning())
        endRun();
}

void CrawlRecorder::onFinished(bool)
{
    if (!isRecording() || m_ended)
        return;
    // writeBatch may already end the run (when the crawl is no longer running) or give up, so
    // endRun only follows when neither happened.
    writeBatch();
    if (isRecording() && !m_ended)
        endRun();
}

void CrawlRecorder::endRun()
{
    // Set first, so no handler writes to the run while its end is being written. A failed audit
    // finish is reported, but the run's end is still written; a failed end goes to giveUp, which
    // writes nothing more because m_ended is already set.
    m_ended = true;
    if (m_audited) {
        if (const StoreStatus finished = m_audit.finishAudit(m_run, m_thresholds); !finished) {
            m_failure = finished.errorText();
            emit storeFailed(m_failure);
        }
    }
    const StoreStatus ended =
        m_store.finishRun(m_run, outcomeText(int(m_crawl.outcome())),
                          QDateTime::currentDateTimeUtc(), m_pages.pages(), stopReasonOfEnd());
    if (!ended)
        giveUp(ended.errorText());
    emit recorded(m_run);
}

QString CrawlRecorder::stopReasonOfEnd() const
{
    // Only a stopped run has a reason. A reason given through setStopReason wins; otherwise the
    // page limit counts only when it is set and reached. With maxPages 500 and 500 pages listed
    // the reason is PageLimit; with maxPages 0 it is always User.
    if (m_crawl.outcome() != SiteCrawl::Outcome::Stopped)
        return {};
    if (m_stopReason != StopReason::None)
        return stopReasonText(m_stopReason);
    const int limit = m_crawl.options().maxPages;
    const bool limited = limit > 0 && m_crawl.pagesListed() >= limit;
    return stopReasonText(limited ? StopReason::PageLimit : StopReason::User);
}

void CrawlRecorder::giveUp(const QString &reason)
{
    m_failure = reason;
    m_pending = {};
    m_pendingQueue.reset();
    // The run goes on without the store, so what the store holds ends here: marked stopped
    // when the store still takes that much, left unfinished when it does not.
    if (!m_ended) {
        // The stopped end is tried once and its result ignored, since the store has already
        // failed.
        m_ended = true;
        (void)m_store.finishRun(m_run, outcomeText(int(SiteCrawl::Outcome::Stopped)),
                                QDateTime::currentDateTimeUtc(), m_pages.pages(),
                                stopReasonText(StopReason::StoreLost));
    }
    emit storeFailed(m_failure);
}

} // namespace qm::history
