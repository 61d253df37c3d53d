#pragma once

#include "checkedlink.h"

#include <QHash>
#include <QObject>

#include <deque>

namespace qm::web {
class PageFetcher;
struct FetchResult;
} // namespace qm::web

namespace qm::site {

// Checks the addresses a crawl's pages link to off the site or load: each distinct address
// once, with HEAD, then GET when the server refuses HEAD or gives no answer. Its fetches go
// through the crawl's own fetcher, so robots.txt, the pace per host and Retry-After hold for
// them as for pages. An answer is judged and never read further: no link of it is followed.
class LinkChecker : public QObject
{
    Q_OBJECT
public:
    explicit LinkChecker(QObject *parent = nullptr);

    // A fresh run through fetcher, with at most `parallel` addresses asked at once.
    void reset(qm::web::PageFetcher *fetcher, int parallel);
    // Gives up what is in flight; what was checked stays.
    void cancel();

    // The crawled page `page` names address (http or https, in its resource-key form).
    void add(const QString &address, bool external, CheckUse use, const QString &page);

    bool isIdle() const { return m_queue.empty() && m_inFlight == 0; }
    // Requests made: HEAD, GET and each redirect followed.
    int requestCount() const { return m_requests; }
    // Addresses named and not yet judged.
    int waitingCount() const { return int(m_queue.size()) + m_inFlight; }
    // The addresses judged, in the order the pages named them first (never in the order the
    // answers came), each with every page that named it.
    CheckedLinks judged() const;

signals:
    // Nothing is queued or in flight any more.
    void idle();

private:
    void pump();
    void ask(qsizetype index, bool head);
    void answered(qsizetype index, bool head, const qm::web::FetchResult &result);

    qm::web::PageFetcher *m_fetcher = nullptr;
    int m_parallel = 4;
    CheckedLinks m_links;              // in the order named
    QList<bool> m_judged;              // by index of m_links
    QHash<QString, qsizetype> m_index; // by request key
    std::deque<qsizetype> m_queue;
    int m_inFlight = 0;
    int m_requests = 0;
    // The stale-run guard: bumped as a run starts or is cancelled.
    quint64 m_generation = 0;
};

} // namespace qm::site
