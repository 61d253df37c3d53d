#pragma once

#include "crawlrecords.h"
#include "storeerror.h"

#include "site/sitecrawl.h"

#include <QStringList>

namespace qm::history {

class CrawlStore;

// A stored run that can go on, with the options it ran with, read back from its settings.
// The secrets it used were never stored: the caller supplies them again.
struct ResumableRun
{
    CrawlRun run;
    qm::site::SiteCrawlOptions options;
    QStringList secretHeaders; // header names whose values must be given again
    QStringList cookies;       // cookie names whose values must be given again
    bool needsPassword() const { return !options.requests.authUser.isEmpty(); }
};

// The run, when it can go on: a standard run (audited or not) that was stopped or never
// ended, whose queue is stored, that checked neither sitemaps nor links off its pages, and
// did not stop at its page limit. Fails with NoSuchRun, NotResumable or NoQueue, saying why.
StoreResult<ResumableRun> resumableRun(CrawlStore &store, qint64 run);

// The options a run's stored settings describe (without their secrets).
qm::site::SiteCrawlOptions optionsFromSettings(const QString &settingsJson);

} // namespace qm::history
