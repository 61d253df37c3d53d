#pragma once

#include "audit/auditissue.h"
#include "history/auditcomparison.h"
#include "history/crawlrecords.h"
#include "site/checkedlink.h"
#include "text/result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qm::history {
class CrawlStore;
} // namespace qm::history

namespace qm::report {

enum class ReportError
{
    Store,      // the crawl store could not be read
    NotAudited, // the run holds no audit (a classic run, or one that never ended)
};

// What the report of one audited run shows, read from the store.
struct AuditReportData
{
    history::CrawlRun run;
    qint64 pages = 0;
    QMap<QString, qint64> byStatusClass; // "2xx", "3xx", ... "no answer"
    QMap<int, qint64> byDepth;
    QMap<QString, qint64> byIndexability;
    QList<qm::audit::SiteIssue> issues; // in the order of issueKinds()
    // The addresses the run checked off its pages, counted by outcome; the blocked ones in
    // the order checked (the broken ones are issues).
    QMap<QString, qint64> checksByOutcome;
    qm::site::CheckedLinks blockedChecks;
    qm::audit::AuditThresholds thresholds;
    // Runs that ran the pages' scripts: the pages whose scripts changed something, by address.
    QMap<QString, qm::audit::ScriptChanges> scriptChanges;
    // Set for a compared pair: the older run and what changed since.
    std::optional<history::CrawlRun> olderRun;
    history::AuditComparison changes;
};

using AuditReportResult = qm::text::Result<AuditReportData, ReportError>;

// Reads the run (and, when older is not 0, its comparison with that older audited run).
AuditReportResult readAuditReport(history::CrawlStore &store, qint64 run,
                                  const qm::audit::AuditThresholds &thresholds, qint64 older = 0);

// "2xx" for 200 to 299, "no answer" for a page that never answered.
QString statusClassName(int status);

} // namespace qm::report
