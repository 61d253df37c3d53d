#include "storedrowsreader.h"

#include "history/crawlstore.h"
#include "history/pagecount.h"

#include <QThread>

namespace qm::gui {

namespace {

// Lives in the reading thread and speaks for it: its signals reach the reader queued, and
// only while the reader lives (a connection ends with either side).
class RowsRelay : public QObject
{
    Q_OBJECT
signals:
    void rowsRead(const qm::site::SiteRows &rows);
    void finished(const QString &failure, qint64 pages, qint64 rows);
};

} // namespace

StoredRowsReader::StoredRowsReader(const QString &storePath, qint64 run,
                                   const QStringList &brokenLinks, QObject *parent)
    : QObject(parent), m_path(storePath), m_run(run), m_brokenLinks(brokenLinks)
{
}

StoredRowsReader::~StoredRowsReader()
{
    // The thread runs to its end on its own (a query cannot be left from outside); it reads
    // on without keeping what it reads.
    m_abandoned->store(true);
}

void StoredRowsReader::start()
{
    auto *relay = new RowsRelay;
    connect(relay, &RowsRelay::rowsRead, this, &StoredRowsReader::rowsRead, Qt::QueuedConnection);
    connect(relay, &RowsRelay::finished, this, &StoredRowsReader::finished, Qt::QueuedConnection);
    QThread *thread = QThread::create(
        [relay, abandoned = m_abandoned, path = m_path, run = m_run, broken = m_brokenLinks] {
            // The summary's counts are made here too, off the window's thread.
            history::PageCount pages;
            qint64 listed = 0;
            qm::site::SiteRows slice;
            const auto hand = [&] {
                pages.addRows(slice);
                emit relay->rowsRead(std::exchange(slice, {}));
            };
            history::CrawlStore store;
            history::StoreStatus read = store.open(path);
            if (read) {
                read = store.forEachRow(run, [&](const qm::site::SiteRow &row) {
                    if (abandoned->load())
                        return;
                    listed += row.isSeparator() ? 0 : 1;
                    slice.append(row);
                    if (slice.size() == kSliceRows)
                        hand();
                });
                if (read && !slice.isEmpty())
                    hand();
            }
            pages.addAddresses(broken);
            emit relay->finished(read ? QString() : read.errorText(), pages.pages(), listed);
            delete relay;
        });
    relay->moveToThread(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace qm::gui

#include "storedrowsreader.moc"
