#pragma once

#include "crawlrecords.h"

#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

namespace qm::history {

// What a crawl committed since its last batch, written in one transaction.
struct RunBatch
{
    qm::site::SiteRows rows;
    QStringList brokenLinks;
    CrawlProblems problems;
    qint64 pages = 0; // pages listed so far in the whole run
};

// The crawl store: one SQLite file (write-ahead log) holding every stored run with its rows,
// broken links and problems. Each batch is one transaction, so whatever happens to the
// process, every committed batch stays readable and an unended run stays marked unfinished.
// Every call that fails says why in errorText(); nothing throws.
class CrawlStore
{
public:
    CrawlStore();
    ~CrawlStore();
    CrawlStore(const CrawlStore &) = delete;
    CrawlStore &operator=(const CrawlStore &) = delete;

    // The user's store: crawls.sqlite in the desktop program's data folder (its
    // AppDataLocation), the same file for the window and the command line.
    static QString defaultPath();

    // Opens (creating it and its folder when missing) and brings the layout up to date.
    // False when the file cannot be used: locked, not a database, from a newer version.
    bool open(const QString &path);
    bool isOpen() const { return m_open; }
    const QString &path() const { return m_path; }
    const QString &errorText() const { return m_error; }

    // A new run, unfinished until finishRun(); 0 when it cannot be written.
    qint64 beginRun(const RunStart &start);
    bool appendBatch(qint64 run, const RunBatch &batch);
    bool finishRun(qint64 run, const QString &outcome, const QDateTime &ended, qint64 pages);

    // Oldest first.
    QList<CrawlRun> runs();
    std::optional<CrawlRun> run(qint64 id);
    // The run and everything it holds; nullopt when there is no such run.
    std::optional<StoredCrawl> load(qint64 id);
    // The rows of a run that list a meta tag: its level separators left out; -1 on failure.
    qint64 listedRowCount(qint64 run);
    // The run's rows in order, one at a time, without holding them all.
    bool forEachRow(qint64 run, const std::function<void(const qm::site::SiteRow &)> &visit);

private:
    QSqlDatabase database() const;
    bool fail(const QString &what, const QString &why);
    bool readOnly(const QString &what) const;

    QString m_connection;
    QString m_path;
    QString m_error;
    bool m_open = false;
};

} // namespace qm::history
