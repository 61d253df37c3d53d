/*
 * Keeps a run's crawl queue and resume checkpoint in the store, and reads them back so a stopped
 * run can go on. appendQueueJournal runs inside CrawlStore::appendBatch's transaction. It appends
 * the batch's newly queued addresses after the last stored position, marks the taken ones, and
 * rewrites the run's single crawl_resume row with the queue length and the next positions of the
 * pages and links tables. To go on, CrawlQueueStore::reopen comes first: it trims audit rows past
 * that checkpoint and clears the run's end. Then load rebuilds the ResumePoint, and countPages
 * refills a PageCount from the stored rows and broken links.
 */
#include "crawlqueuestore.h"

#include "crawlstore.h"
#include "pagecount.h"
#include "rowinserter.h"

#include "web/fetcherror.h"
#include "web/resourcekey.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qm::history {

namespace {

using qm::site::QueueJournal;
using qm::site::ResumePoint;

// Every write error of this file carries the same prefix, so a failed batch shows whether its
// queue part failed.
qm::text::Failure<StoreError> writeFailure(const QString &why)
{
    return {StoreError::WriteFailed, QStringLiteral("cannot store the crawl's queue: ") + why};
}

qm::text::Failure<StoreError> writeFailure(const QSqlQuery &query)
{
    return writeFailure(query.lastError().text());
}

// Read errors are reported as Unreadable, with their own prefix.
qm::text::Failure<StoreError> readFailure(const QString &why)
{
    return {StoreError::Unreadable, QStringLiteral("cannot read the crawl's queue: ") + why};
}

// The next position of a run's audit table: where its last whole batch ended.
bool nextPosition(QSqlDatabase &db, const QString &table, qint64 run, qint64 *position)
{
    // MAX is NULL when the run has no row in the table, so COALESCE makes the first position 0;
    // with positions 0 to 4 stored, the result is 5. The table name is pasted into the text
    // because a bound value cannot name a table.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM ") + table +
                  QStringLiteral(" WHERE run = ?"));
    query.addBindValue(run);
    // A failed query or an empty result leaves *position untouched and returns false; the caller
    // then reports the connection's last error.
    if (!query.exec() || !query.next())
        return false;
    *position = query.value(0).toLongLong();
    return true;
}

// These are the three counters written to crawl_resume: the number of queue rows the run has, and
// the next free position of its pages and links tables. Everything at or past these positions is
// what reopen drops.
struct Checkpoint
{
    qint64 queued = 0;
    qint64 auditPages = 0;
    qint64 auditLinks = 0;
};

// Appends the journal's queued addresses at consecutive positions from position, then marks each
// taken address. Example: starting at 10 with three queued addresses, they take positions 10, 11
// and 12. The inserts are flushed before the updates, so an address queued and taken in the same
// journal already has a row to mark. A null foundOn or finalAddress is stored as an empty text.
StoreStatus writeQueued(QSqlDatabase &db, qint64 run, qint64 position, const QueueJournal &journal)
{
    RowInserter queue(
        db, QStringLiteral("crawl_queue (run, position, address, depth, found_on, taken)"), 6);
    for (const qm::site::QueuedAddress &queued : journal.queued) {
        if (!queue.add({run, position++, queued.address, queued.depth,
                        queued.foundOn.isNull() ? QStringLiteral("") : queued.foundOn, 0}))
            return writeFailure(queue.errorText());
    }
    if (!queue.flush())
        return writeFailure(queue.errorText());
    QSqlQuery take(db);
    // Taken rows are found by address through the unique (run, address) index; a taken address
    // with no queued row matches nothing and changes nothing.
    take.prepare(QStringLiteral("UPDATE crawl_queue SET taken = 1, final_address = ?, "
                                "taken_as = ? WHERE run = ? AND address = ?"));
    for (const qm::site::TakenAddress &taken : journal.taken) {
        take.bindValue(0, taken.finalAddress.isNull() ? QStringLiteral("") : taken.finalAddress);
        take.bindValue(1, int(taken.as));
        take.bindValue(2, run);
        take.bindValue(3, taken.address);
        if (!take.exec())
            return writeFailure(take);
    }
    return {};
}

} // namespace

// Three statements, in order: the queue table keyed by run and position, a unique index so an
// address appears at most once per run, and the resume table holding at most one row per run. Both
// tables lose a run's rows when the run is deleted, through ON DELETE CASCADE.
QStringList crawlQueueLayout()
{
    return {
        QStringLiteral("CREATE TABLE crawl_queue ("
                       " run INTEGER NOT NULL REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                       " position INTEGER NOT NULL,"
                       " address TEXT NOT NULL, depth INTEGER NOT NULL, found_on TEXT NOT NULL,"
                       " taken INTEGER NOT NULL, final_address TEXT, taken_as INTEGER,"
                       " PRIMARY KEY (run, position))"),
        QStringLiteral("CREATE UNIQUE INDEX crawl_queue_by_address ON crawl_queue (run, address)"),
        QStringLiteral("CREATE TABLE crawl_resume ("
                       " run INTEGER NOT NULL PRIMARY KEY"
                       " REFERENCES crawl_runs(id) ON DELETE CASCADE,"
                       " level INTEGER NOT NULL, pages_done INTEGER NOT NULL,"
                       " pages_listed INTEGER NOT NULL, started INTEGER NOT NULL,"
                       " audited INTEGER NOT NULL, queued INTEGER NOT NULL,"
                       " audit_pages INTEGER NOT NULL, audit_links INTEGER NOT NULL)"),
    };
}

StoreStatus appendQueueJournal(QSqlDatabase &db, qint64 run, const QueueJournal &journal)
{
    QSqlQuery state(db);
    state.prepare(QStringLiteral("SELECT queued FROM crawl_resume WHERE run = ?"));
    state.addBindValue(run);
    if (!state.exec())
        return writeFailure(state);
    // A run with no resume row yet starts its queue at position 0; otherwise new rows follow the
    // stored queue length.
    Checkpoint checkpoint;
    if (state.next())
        checkpoint.queued = state.value(0).toLongLong();
    // finish() ends the read before the same connection writes the queue rows.
    state.finish();
    if (StoreStatus written = writeQueued(db, run, checkpoint.queued, journal); !written)
        return written;
    // Example: a stored length of 10 and a journal of three addresses write positions 10 to 12 and
    // keep 13 as the new length.
    checkpoint.queued += journal.queued.size();
    // The audit's facts of this batch are in already: the checkpoint takes them in.
    if (!nextPosition(db, QStringLiteral("pages"), run, &checkpoint.auditPages) ||
        !nextPosition(db, QStringLiteral("links"), run, &checkpoint.auditLinks))
        return qm::text::fail(StoreError::WriteFailed,
                              QStringLiteral("cannot store the crawl's queue: ") +
                                  db.lastError().text());
    // The resume row is replaced by a delete and then an insert, which works the same whether the
    // run had a row before or not. The bound values below follow the insert's column order.
    QSqlQuery replace(db);
    replace.prepare(QStringLiteral("DELETE FROM crawl_resume WHERE run = ?"));
    replace.addBindValue(run);
    if (!replace.exec())
        return writeFailure(replace);
    replace.prepare(QStringLiteral(
        "INSERT INTO crawl_resume (run, level, pages_done, pages_listed, started, audited, "
        "queued, audit_pages, audit_links) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value :
         {QVariant(run), QVariant(journal.level), QVariant(journal.pagesDone),
          QVariant(journal.pagesListed), QVariant(int(journal.started)),
          QVariant(int(journal.audited)), QVariant(checkpoint.queued),
          QVariant(checkpoint.auditPages), QVariant(checkpoint.auditLinks)})
        replace.addBindValue(value);
    if (!replace.exec())
        return writeFailure(replace);
    return {};
}

StoreResult<bool> CrawlQueueStore::checkQueue(qint64 run)
{
    if (!m_store.isOpen())
        return qm::text::fail(StoreError::NotOpen, QStringLiteral("no crawl store is open"));
    QSqlQuery query(m_store.database());
    query.prepare(QStringLiteral("SELECT started, audited FROM crawl_resume WHERE run = ?"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(query.lastError().text());
    // Only a resume row whose started flag is set counts as a kept queue; a missing row and an
    // unstarted one both give NoQueue. What is returned is the audited flag.
    if (!query.next() || !query.value(0).toBool())
        return qm::text::fail(StoreError::NoQueue,
                              QStringLiteral("run %1 kept no queue to go on from").arg(run));
    return query.value(1).toBool();
}

StoreStatus CrawlQueueStore::reopen(qint64 run)
{
    if (StoreResult<bool> found = checkQueue(run); !found)
        return found.failure();
    QSqlDatabase db = m_store.database();
    // All the trimming runs in one transaction, and abandon rolls it back on the first failed
    // statement, so the run is either made ready to go on or left as it was.
    if (!db.transaction())
        return qm::text::fail(StoreError::WriteFailed, db.lastError().text());
    const auto abandon = [&db](const QSqlQuery &query) -> StoreStatus {
        const auto why = writeFailure(query);
        db.rollback();
        return why;
    };
    QSqlQuery query(db);
    // Audit rows at or past the checkpoint were written for a batch that never committed; dropping
    // them lines the pages and links tables up with the queue again. Example: with audit_pages 40,
    // pages at positions 40 and above go.
    query.prepare(QStringLiteral("DELETE FROM pages WHERE run = ? AND position >= "
                                 "(SELECT audit_pages FROM crawl_resume WHERE run = ?)"));
    query.addBindValue(run);
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    query.prepare(QStringLiteral("DELETE FROM links WHERE run = ? AND position >= "
                                 "(SELECT audit_links FROM crawl_resume WHERE run = ?)"));
    query.addBindValue(run);
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    // The answers kept are those of the addresses the batches took.
    QSet<QString> taken;
    // The queue's addresses are turned into resource keys before they are compared with the stored
    // target addresses.
    query.prepare(QStringLiteral("SELECT address FROM crawl_queue WHERE run = ? AND taken = 1"));
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    while (query.next())
        taken.insert(qm::web::resourceKey(query.value(0).toString()));
    // Targets missing from that set are gathered first and deleted afterwards, because the one
    // query object is reused and preparing it again would end the read.
    QStringList extra;
    query.prepare(QStringLiteral("SELECT address FROM targets WHERE run = ?"));
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    while (query.next()) {
        if (!taken.contains(query.value(0).toString()))
            extra.append(query.value(0).toString());
    }
    query.prepare(QStringLiteral("DELETE FROM targets WHERE run = ? AND address = ?"));
    for (const QString &address : std::as_const(extra)) {
        query.bindValue(0, run);
        query.bindValue(1, address);
        if (!query.exec())
            return abandon(query);
    }
    query.prepare(QStringLiteral("DELETE FROM issues WHERE run = ?"));
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    // This clears what finishRun wrote, so the run reads as running until the recorder ends it
    // again.
    query.prepare(QStringLiteral("UPDATE crawl_runs SET finished = 0, outcome = 'running', "
                                 "ended = NULL, stop_reason = NULL WHERE id = ?"));
    query.addBindValue(run);
    if (!query.exec())
        return abandon(query);
    if (!db.commit())
        return qm::text::fail(StoreError::WriteFailed, db.lastError().text());
    return {};
}

StoreResult<ResumePoint> CrawlQueueStore::load(qint64 run)
{
    if (StoreResult<bool> found = checkQueue(run); !found)
        return found.failure();
    QSqlDatabase db = m_store.database();
    ResumePoint point;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT level, pages_done, pages_listed, started, audited "
                                 "FROM crawl_resume WHERE run = ?"));
    query.addBindValue(run);
    if (!query.exec() || !query.next())
        return readFailure(query.lastError().text());
    point.level = query.value(0).toInt();
    point.pagesDone = query.value(1).toInt();
    point.pagesListed = query.value(2).toInt();
    point.started = query.value(3).toBool();
    point.audited = query.value(4).toBool();
    query.finish();

    // Every queue row becomes a queue entry, in position order. Rows marked taken also become
    // taken entries, in the same order, with their final address and how they were taken.
    query.prepare(QStringLiteral("SELECT address, depth, found_on, taken, final_address, "
                                 "taken_as FROM crawl_queue WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(query.lastError().text());
    while (query.next()) {
        const QString address = query.value(0).toString();
        point.queue.append({address, query.value(1).toInt(), query.value(2).toString()});
        if (query.value(3).toBool())
            point.taken.append(
                {address, query.value(4).toString(), qm::site::TakenAs(query.value(5).toInt())});
    }
    // Every problem address is returned; those whose kind is out of scope are also listed as left
    // out. A NULL kind is never taken as out of scope.
    query.prepare(QStringLiteral("SELECT url, kind FROM problems WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(query.lastError().text());
    while (query.next()) {
        point.problemAddresses.append(query.value(0).toString());
        if (!query.value(1).isNull() && query.value(1).toInt() == qm::web::kOutOfScope)
            point.leftOut.append(query.value(0).toString());
    }
    // Reads one table's address column for the run, in no set order. On failure, the caller takes
    // the error from the same query object the lambda used.
    const auto readColumn = [&](const QString &table, QStringList *into) {
        query.prepare(QStringLiteral("SELECT address FROM ") + table +
                      QStringLiteral(" WHERE run = ?"));
        query.addBindValue(run);
        if (!query.exec())
            return false;
        while (query.next())
            into->append(query.value(0).toString());
        return true;
    };
    if (!readColumn(QStringLiteral("pages"), &point.auditedPages) ||
        !readColumn(QStringLiteral("targets"), &point.auditedTargets))
        return readFailure(query.lastError().text());
    return point;
}

StoreStatus CrawlQueueStore::countPages(qint64 run, PageCount &count)
{
    qm::site::SiteRows rows;
    // Rows are streamed and handed over 2000 at a time, with std::exchange leaving the buffer
    // empty each time, so the whole run is never held at once; the last partial buffer goes after
    // the read. A failed read returns with the rows handed over so far already in count.
    const StoreStatus read = m_store.forEachRow(run, [&](const qm::site::SiteRow &row) {
        rows.append(row);
        if (rows.size() >= 2000)
            count.addRows(std::exchange(rows, {}));
    });
    if (!read)
        return read;
    count.addRows(rows);
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    // Broken links are counted after all the rows, in their stored order.
    query.prepare(QStringLiteral("SELECT url FROM broken_links WHERE run = ? ORDER BY position"));
    query.addBindValue(run);
    if (!query.exec())
        return readFailure(query.lastError().text());
    QStringList broken;
    while (query.next())
        broken.append(query.value(0).toString());
    count.addAddresses(broken);
    return {};
}

} // namespace qm::history
