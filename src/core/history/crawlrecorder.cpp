#include "crawlrecorder.h"

#include "pagekey.h"

#include "site/sitecrawl.h"

#include <QCryptographicHash>

#include <cstring>

namespace qm::history {

using qm::site::SiteCrawl;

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
    connect(&crawl, &SiteCrawl::rowsAdded, this, &CrawlRecorder::onRows);
    connect(&crawl, &SiteCrawl::brokenLinksAdded, this, &CrawlRecorder::onBrokenLinks);
    connect(&crawl, &SiteCrawl::problemsAdded, this, [this](const qm::site::SiteProblems &found) {
        CrawlProblems problems;
        for (const qm::site::SiteProblem &problem : found)
            problems.append({problem.url, problem.foundOn, problem.status, problem.reason});
        addProblems(problems);
    });
    // The crawl reports progress after every batch it commits.
    connect(&crawl, &SiteCrawl::progress, this, &CrawlRecorder::writeBatch);
    connect(&crawl, &SiteCrawl::finished, this, &CrawlRecorder::onFinished);
}

bool CrawlRecorder::begin(const RunStart &start)
{
    m_run = 0;
    m_failure.clear();
    m_pending = {};
    m_pageKeys.clear();
    m_lastUrl.clear();
    m_pages = 0;
    m_ended = false;
    m_audited = false;
    if (!m_store.isOpen()) {
        m_failure = m_store.errorText();
        return false;
    }
    m_run = m_store.beginRun(start);
    if (m_run == 0) {
        m_failure = m_store.errorText();
        return false;
    }
    return true;
}

void CrawlRecorder::addProblems(const CrawlProblems &problems)
{
    if (isRecording())
        m_pending.problems += problems;
}

void CrawlRecorder::onRows(const qm::site::SiteRows &rows)
{
    if (!isRecording())
        return;
    for (const qm::site::SiteRow &row : rows) {
        if (!row.isSeparator())
            countPage(row.url);
    }
    m_pending.rows += rows;
}

void CrawlRecorder::onAudit(const qm::site::AuditBatch &batch)
{
    if (!isRecording() || m_ended)
        return;
    m_audited = true;
    if (!m_audit.appendBatch(m_run, batch)) {
        m_failure = m_audit.errorText();
        m_pending = {};
        emit storeFailed(m_failure);
    }
}

void CrawlRecorder::onBrokenLinks(const QStringList &addresses)
{
    if (!isRecording())
        return;
    for (const QString &address : addresses)
        countPage(address);
    m_pending.brokenLinks += addresses;
}

void CrawlRecorder::countPage(const QString &url)
{
    // A page's rows come together: its address is read once, not once per row.
    if (url == m_lastUrl)
        return;
    m_lastUrl = url;
    // A large crawl lists many pages: a 64-bit digest of each key counts them in a few bytes
    // a page, where a clash of two keys is far less likely than any error of the count itself.
    const QByteArray key = pageKey(url).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    quint64 value = 0;
    std::memcpy(&value, digest.constData(), sizeof value);
    if (m_pageKeys.insert(value).second)
        ++m_pages;
}

void CrawlRecorder::writeBatch()
{
    if (!isRecording() || m_ended)
        return;
    if (!m_pending.rows.isEmpty() || !m_pending.brokenLinks.isEmpty() ||
        !m_pending.problems.isEmpty()) {
        m_pending.pages = m_pages;
        if (!m_store.appendBatch(m_run, m_pending)) {
            giveUp();
            return;
        }
        m_pending = {};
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
    writeBatch();
    if (isRecording() && !m_ended)
        endRun();
}

void CrawlRecorder::endRun()
{
    m_ended = true;
    if (m_audited && !m_audit.finishAudit(m_run, m_thresholds)) {
        m_failure = m_audit.errorText();
        emit storeFailed(m_failure);
    }
    if (!m_store.finishRun(m_run, outcomeText(int(m_crawl.outcome())),
                           QDateTime::currentDateTimeUtc(), m_pages))
        giveUp();
    emit recorded(m_run);
}

void CrawlRecorder::giveUp()
{
    m_failure = m_store.errorText();
    m_pending = {};
    emit storeFailed(m_failure);
}

} // namespace qm::history
