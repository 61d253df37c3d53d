#pragma once

#include "harvestsettings.h"
#include "web/documentelements.h"
#include "web/fetchresult.h"
#include "web/politenesssettings.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

namespace qm::web {
class PageFetcher;
}

namespace qm::harvest {

class HarvestSession;

// One spider run over a snapshot of the browser's document: the links of its anchors that
// pass the exclusion words and the duplicate test are fetched, scanned and listed in link
// order, with log lines and progress in the session. Up to `parallelRequests` pages are
// fetched at once, but pages are scanned and listed strictly in link order, so every list,
// log line and count is what a one-page-at-a-time run gives.
class SpiderRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFetchTimeoutSeconds = 30;

    explicit SpiderRun(HarvestSession &session, QObject *parent = nullptr);
    ~SpiderRun() override;

    // The time-out of a link's fetch for the Options' request time-out as typed: its leading
    // whole number of seconds; a box left blank or below 1 keeps kFetchTimeoutSeconds, so a
    // link never waits without end.
    static qint64 linkTimeoutSeconds(const QString &requestTimeout);

    // The time-out of each link's fetch; 0 waits without limit.
    void setFetchTimeoutSeconds(qint64 seconds);
    void setFetchTimeoutMs(qint64 milliseconds);

    // How the runs started from here on treat the sites they fetch from; unset (the start)
    // fetches as a plain client.
    void setPoliteness(const std::optional<qm::web::PolitenessSettings> &politeness)
    {
        m_politeness = politeness;
    }

    // The maximum a run takes from the settings: text that reads as a number ("10", "10.0",
    // "1e1") whose value is whole and at least 1, held to the int range; else 0 (the run then
    // ends after its start line).
    static int maximumPages(const QString &text);

    // Starts a run; false (and nothing done) while a run is going on.
    bool start(const qm::web::DocumentElements &elements, const HarvestSettings &settings);
    // Ends the visits and writes the end text; the run ends after the page being fetched.
    // Does nothing unless links are being visited.
    void stop();

    qint64 fetchTimeoutMs() const;
    bool isRunning() const { return m_running; }
    // True while the run visits links and has not been stopped: the time a stop means something.
    bool isVisiting() const { return m_visiting; }
    // True once the current (or last) run was stopped before it visited every link.
    bool isStopped() const { return m_stopped; }
    // The links the last run chose, in order.
    const QStringList &links() const { return m_links; }

signals:
    void started();
    void visitingChanged(bool visiting);
    void finished();

private:
    void advance();
    void fillFetchWindow();
    void startFetch(int index);
    void onFetched(int index, const qm::web::FetchResult &result);
    // Scans and lists one fetched page; false when the run was stopped meanwhile.
    bool commit(int index, const qm::web::FetchResult &result);
    bool isNeverFetched(const QString &link) const;
    void appendEndText();
    void endRun();
    void setVisiting(bool visiting);

    HarvestSession &m_session;
    qm::web::PageFetcher *m_fetcher = nullptr;
    std::optional<qm::web::PolitenessSettings> m_politeness;
    QStringList m_links;
    int m_parallel = 1;
    int m_cursor = 0;    // the next link to visit
    int m_nextFetch = 0; // the next link that may be fetched ahead
    QSet<int> m_inFlight;
    QHash<int, qm::web::FetchResult> m_ready; // fetched ahead, waiting for their turn
    // The stale-run guard: bumped as a run starts or ends; a late reply of an older
    // generation is dropped.
    quint64 m_generation = 0;
    bool m_running = false;
    bool m_visiting = false;
    bool m_stopped = false;
};

} // namespace qm::harvest
