#pragma once

#include "storeerror.h"

#include "site/crawlqueue.h"

#include <QStringList>

class QSqlDatabase;

namespace qm::history {

class CrawlStore;
class PageCount;

// The layout step that adds a run's queue: every address queued (with its level and the page
// that found it, and how it was taken) and where the run stands, checkpointed with the batch
// it belongs to.
QStringList crawlQueueLayout();

// Writes what the queue did since the last batch, inside the batch's own transaction.
StoreStatus appendQueueJournal(QSqlDatabase &db, qint64 run, const qm::site::QueueJournal &journal);

// Reads a stopped run's queue back so that it can go on.
class CrawlQueueStore
{
public:
    explicit CrawlQueueStore(CrawlStore &store) : m_store(store) {}

    // Whether the run kept a queue: whether it is audited; StoreError::NoQueue when it kept none.
    StoreResult<bool> checkQueue(qint64 run);
    // Makes the run ready to go on: what was stored after its last whole batch (page facts
    // written just before the batch that never came) is dropped, the issues worked out at a
    // stop are dropped (the end works them out again), and the run is marked running.
    StoreStatus reopen(qint64 run);
    // Where the run stands, as its last whole batch left it.
    StoreResult<qm::site::ResumePoint> load(qint64 run);
    // Counts the pages the run listed, as the recorder counts them while it goes.
    StoreStatus countPages(qint64 run, PageCount &count);

private:
    CrawlStore &m_store;
};

} // namespace qm::history
