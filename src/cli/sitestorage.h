#pragma once

#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "site/crawlqueue.h"
#include "site/siterowsfile.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qm::site {
class SiteCrawl;
struct SiteCrawlOptions;
} // namespace qm::site

namespace qm::cli {

// The site command's --db: the run stored as the crawl goes. A store that cannot be used
// never stops the crawl; what went wrong is said on standard error and in the JSON result.
class SiteStorage
{
public:
    // Opens the store at path; does nothing when path is empty, unless the run is audited:
    // its facts then go to a temporary store, removed at the end.
    SiteStorage(const QString &path, qm::site::SiteCrawl &crawl, bool audited = false);
    ~SiteStorage();

    bool isRequested() const { return m_requested; }
    // True while the run goes to the store: rows need not stay in memory.
    bool isUsable() const;

    // Starts the run record, before the crawl starts.
    void begin(const QString &address, const qm::site::SiteCrawlOptions &options);

    // Goes on writing stored run `run`, which is made ready to go on; where it stands, or
    // nothing (having said why) when the store cannot take it.
    std::optional<qm::site::ResumePoint> resume(qint64 run);

    // The crawl is about to stop because of this signal (SIGINT or SIGTERM): the stored run
    // says so.
    void noteStopSignal(int signalNumber);

    qint64 runId() const;
    history::CrawlStore &store() { return m_store; }
    // The stored rows of the run read one at a time, for saving a file when the crawl kept none.
    qm::site::SiteRowSource storedRows();
    // "run" (the run's number, null when nothing was stored) and, when something went
    // wrong, "storeError".
    void addTo(QJsonObject &result) const;

private:
    void report(const QString &reason);

    bool m_requested = false;
    std::unique_ptr<QTemporaryDir> m_temporary; // holds the store of an audit without --db
    QString m_reported;
    history::CrawlStore m_store;
    std::unique_ptr<history::CrawlRecorder> m_recorder;
};

} // namespace qm::cli
