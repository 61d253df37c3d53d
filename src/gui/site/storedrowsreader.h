#pragma once

#include "site/siterow.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qm::gui {

// Reads the rows of a stored run on a thread of its own, with its own connection to the
// store, and hands them over in slices, so a run of hundreds of thousands of rows opens
// without holding the window up. Destroying the reader abandons the reading: no slice
// arrives after it.
class StoredRowsReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSliceRows = 2000;

    // brokenLinks: the run's broken addresses, which count as pages too.
    StoredRowsReader(const QString &storePath, qint64 run, const QStringList &brokenLinks,
                     QObject *parent = nullptr);
    ~StoredRowsReader() override;

    void start();

signals:
    void rowsRead(const qm::site::SiteRows &rows);
    // failure: empty when every row was read, else why the store could not say. pages and
    // rows: what the run's summary counts (its pages, its rows that list a meta tag).
    void finished(const QString &failure, qint64 pages, qint64 rows);

private:
    QString m_path;
    qint64 m_run = 0;
    QStringList m_brokenLinks;
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);
};

} // namespace qm::gui
