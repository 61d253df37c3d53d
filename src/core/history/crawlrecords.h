#pragma once

#include "site/siteproblem.h"
#include "site/siterow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::history {

// What is known of a run before it starts.
struct RunStart
{
    QString address;  // the start address as the user gave it
    QString mode;     // "classic" or "standard"
    QString settings; // the run's settings as a JSON object
    QDateTime started;
};

// One stored run. A run the process never saw to its end (killed, crashed) keeps
// finished false and no end time; its counts are those of the batches written.
struct CrawlRun
{
    qint64 id = 0;
    QString address;
    QString mode;
    QString settings;
    QDateTime started;
    QDateTime ended;
    bool finished = false;
    QString outcome;    // how it ended: "finished", "stopped", "site not found", ...
    QString stopReason; // why a stopped run stopped ("Stop", "SIGINT", ...); empty otherwise
    qint64 pages = 0;
    qint64 rows = 0;
    qint64 broken = 0;
    qint64 problems = 0;
};

// Everything a run left in the store.
struct StoredCrawl
{
    CrawlRun run;
    qm::site::SiteRows rows;
    QStringList brokenLinks;
    qm::site::SiteProblems problems;
};

} // namespace qm::history
