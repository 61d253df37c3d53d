#pragma once

#include "web/fetchresult.h"

#include <QHash>
#include <QObject>
#include <QStringList>

namespace qm::web {
class PageFetcher;
}

namespace qm::serp {

// Fetches a list of result pages, several at a time, and hands them on strictly in list
// order, so what is built from them is the same as when one page is fetched at a time.
// An empty address is handed on without a request.
class PageAnalysis : public QObject
{
    Q_OBJECT
public:
    explicit PageAnalysis(web::PageFetcher *fetcher, QObject *parent = nullptr);

    void start(const QStringList &addresses, int parallel);
    // Ends after the address in progress has been handed on; the other requests are dropped.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    // The address at index is the one in progress (the next to be handed on).
    void pageStarted(qsizetype index);
    void pageArrived(qsizetype index, const qm::web::FetchResult &result, bool requested);
    void finished(bool cancelled);

private:
    void requestMore();
    void handOnReady();
    void finish();

    web::PageFetcher *m_fetcher;
    QStringList m_addresses;
    QHash<qsizetype, std::pair<web::FetchResult, bool>> m_ready;
    qsizetype m_nextRequest = 0;
    qsizetype m_nextHandOn = 0;
    int m_parallel = 1;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_handingOn = false;
};

} // namespace qm::serp
