#pragma once

#include "crawlrecords.h"
#include "storeerror.h"

#include "site/crawlqueue.h"

#include <QString>

#include <functional>

class QSqlDatabase;

namespace qm::history {

class StoreDialect;

// What a crawl committed since its last batch, written in one transaction.
struct RunBatch
{
    qm::site::SiteRows rows;
    QStringList brokenLinks;
    qm::site::SiteProblems problems;
    qint64 pages = 0; // pages listed so far in the whole run
};

// The crawl store: one SQLite file (write-ahead log), or a database on a PostgreSQL server
// that many programs write to at once, holding every stored run with its rows, broken links
// and problems. Each batch is one transaction, so whatever happens to the process or its
// connection, every committed batch stays readable and an unended run stays marked unfinished.
// Every call that can fail gives a StoreResult; nothing throws.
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

    // Opens a file (creating it and its folder when missing) or, for a postgresql:// address
    // (storeaddress.h), a server's database, and brings the layout up to date. Fails when the
    // store cannot be used: locked, not a database, unreachable, from a newer version.
    StoreStatus open(const QString &path);
    bool isOpen() const { return m_open; }
    const QString &path() const { return m_path; }

    // A new run, unfinished until finishRun(); its number.
    StoreResult<qint64> beginRun(const RunStart &start);
    // queue: what the run's queue did in this batch (runs that keep it), written with it.
    StoreStatus appendBatch(qint64 run, const RunBatch &batch,
                            const qm::site::QueueJournal *queue = nullptr);
    // stopReason: why a stopped run stopped, empty for any other end.
    StoreStatus finishRun(qint64 run, const QString &outcome, const QDateTime &ended, qint64 pages,
                          const QString &stopReason = {});

    // Oldest first.
    StoreResult<QList<CrawlRun>> runs();
    // StoreError::NoSuchRun when there is no such run.
    StoreResult<CrawlRun> run(qint64 id);
    // The run and everything it holds; with StoredRows::Left its rows stay in the store (a
    // large run's rows are read a slice at a time, forEachRow).
    enum class StoredRows
    {
        Read,
        Left
    };
    StoreResult<StoredCrawl> load(qint64 id, StoredRows rows = StoredRows::Read);
    // The rows of a run that list a meta tag: its level separators left out.
    StoreResult<qint64> listedRowCount(qint64 run);
    // The run's rows in order, one at a time, without holding them all.
    StoreStatus forEachRow(qint64 run, const std::function<void(const qm::site::SiteRow &)> &visit);

private:
    friend class AuditStore;
    friend class CheckStore;
    friend class ScriptChangeStore;
    friend class CrawlQueueStore;
    QSqlDatabase database() const;
    StoreStatus openFile(const QString &path);
    StoreStatus openServer(const QString &address);
    // Brings an opened connection's layout up to date and takes it as the store's.
    StoreStatus useOpened(QSqlDatabase &db);
    // The store's connection, closed, for the back end's driver.
    QSqlDatabase connection(const StoreDialect &dialect);
    qm::text::Failure<StoreError> notOpen() const;

    QString m_connection;
    QString m_path;
    QString m_whyNotOpen; // the failure of the last open(), empty when it succeeded
    bool m_open = false;
};

} // namespace qm::history
