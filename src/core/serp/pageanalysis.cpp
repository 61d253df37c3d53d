/*
 * Fetches a list of addresses through a PageFetcher with up to `parallel` requests outstanding,
 * but reports them strictly in list order. requestMore keeps the window between m_nextHandOn and
 * m_nextRequest full, and each reply is parked in m_ready under its index. handOnReady then emits
 * every consecutive ready index, requests more, and announces the next one. finish runs once per
 * start: it drops parked replies, cancels the fetcher and reports whether the run was cancelled.
 * After that, late replies are ignored because m_running is false.
 */
#include "pageanalysis.h"

#include "web/pagefetcher.h"

#include <QTimer>

namespace qm::serp {

PageAnalysis::PageAnalysis(web::PageFetcher *fetcher, QObject *parent)
    : QObject(parent), m_fetcher(fetcher)
{
}

void PageAnalysis::start(const QStringList &addresses, int parallel)
{
    m_addresses = addresses;
    m_ready.clear();
    m_nextRequest = 0;
    m_nextHandOn = 0;
    m_parallel = qMax(1, parallel);
    m_running = true;
    m_cancelled = false;
    if (m_addresses.isEmpty()) {
        // An empty list finishes on a later event-loop turn, so finished is never emitted from
        // inside start.
        QTimer::singleShot(0, this, &PageAnalysis::finish);
        return;
    }
    // Requested before it is announced, so a Cancel at the announcement still finishes it.
    requestMore();
    emit pageStarted(0);
    // Leading empty addresses are ready at once, and no reply will arrive to hand them on, so this
    // drains them here.
    handOnReady();
}

void PageAnalysis::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    // When a request is outstanding, its arrival reaches the cancel check in handOnReady and
    // finishes there. Otherwise nothing would ever call finish, so it is scheduled.
    if (m_nextHandOn >= m_nextRequest) // nothing in progress to wait for
        QTimer::singleShot(0, this, &PageAnalysis::finish);
}

void PageAnalysis::requestMore()
{
    while (m_running && !m_cancelled && m_nextRequest < m_addresses.size() &&
           m_nextRequest - m_nextHandOn < m_parallel) {
        const qsizetype index = m_nextRequest++;
        const QString &address = m_addresses.at(index);
        if (address.isEmpty()) {
            web::FetchResult skipped;
            skipped.address = address;
            m_ready.insert(index, {skipped, false});
            continue;
        }
        web::FetchReply *reply = m_fetcher->fetch(address);
        connect(reply, &web::FetchReply::finished, this, [this, index](const web::FetchResult &r) {
            // Replies landing after finish are dropped, so nothing is emitted past finished.
            if (!m_running)
                return;
            m_ready.insert(index, {r, true});
            handOnReady();
        });
    }
}

void PageAnalysis::handOnReady()
{
    // A slot of pageArrived or pageStarted, or a reply that finishes at once, can re-enter here.
    // The outer loop rechecks m_ready, so it picks up whatever they add.
    if (m_handingOn)
        return;
    m_handingOn = true;
    while (m_running && m_ready.contains(m_nextHandOn)) {
        const auto [result, requested] = m_ready.take(m_nextHandOn);
        const qsizetype index = m_nextHandOn++;
        emit pageArrived(index, result, requested);
        // The page just handed on is the last one, or a cancel was waiting for it.
        if (m_cancelled || m_nextHandOn >= m_addresses.size()) {
            finish();
            break;
        }
        requestMore();
        emit pageStarted(m_nextHandOn);
    }
    m_handingOn = false;
}

void PageAnalysis::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_ready.clear();
    // Drops the requests still outstanding beyond the page handed on.
    m_fetcher->cancel();
    emit finished(m_cancelled);
}

} // namespace qm::serp
