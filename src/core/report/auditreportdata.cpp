/*
 * Gathers from the crawl store everything the audit report shows for one run, and optionally its
 * comparison with an older audited run. readAuditReport reads the run's record and checks that it
 * holds an audit. It then reads pages, issues, checked addresses and script changes, each as a
 * separate store read. The first failure returns its error, and anything gathered so far is
 * discarded.
 */
#include "auditreportdata.h"

#include "history/auditstore.h"
#include "history/checkstore.h"
#include "history/crawlstore.h"
#include "history/scriptchangestore.h"

namespace qm::report {

namespace {

// Used for both the run and the older run, so the message names whichever one lacks an audit.
qm::text::Failure<ReportError> notAudited(qint64 run)
{
    return qm::text::fail(ReportError::NotAudited,
                          QStringLiteral("run %1 holds no audit (crawl it with audit, or site "
                                         "--standard with --db and --json)")
                              .arg(run));
}

} // namespace

QString statusClassName(int status)
{
    // Integer division groups statuses by hundreds, so 404 gives "4xx" and 200 gives "2xx". Zero
    // or a negative status reads "no answer".
    return status <= 0 ? QStringLiteral("no answer") : QString::number(status / 100) + u"xx";
}

AuditReportResult readAuditReport(history::CrawlStore &store, qint64 run,
                                  const qm::audit::AuditThresholds &thresholds, qint64 older)
{
    const history::StoreResult<history::CrawlRun> record = store.run(run);
    if (!record)
        return qm::text::fail(ReportError::Store, record.errorText());
    // This is checked before any page is read, so a run without an audit fails with NotAudited
    // rather than producing an empty report.
    history::AuditStore audit(store);
    if (!audit.isAudited(run))
        return notAudited(run);
    AuditReportData data;
    data.run = record.value();
    data.thresholds = thresholds;
    const history::StoreStatus read =
        audit.forEachPage(run, [&](const qm::audit::PageFacts &facts) {
            ++data.pages;
            ++data.byStatusClass[statusClassName(facts.status)];
            ++data.byDepth[facts.depth];
            ++data.byIndexability[qm::audit::indexabilityName(facts.indexability)];
        });
    if (!read)
        return qm::text::fail(ReportError::Store, read.errorText());
    const history::StoreResult<QList<qm::audit::SiteIssue>> issues = audit.issues(run);
    if (!issues)
        return qm::text::fail(ReportError::Store, issues.errorText());
    data.issues = issues.value();
    const history::StoreStatus checks =
        history::CheckStore(store).forEach(run, [&](const qm::site::CheckedLink &link) {
            ++data.checksByOutcome[qm::site::checkOutcomeName(link.outcome)];
            // Every outcome is counted, but only blocked addresses are kept whole for listing.
            if (link.outcome == qm::site::CheckOutcome::Blocked)
                data.blockedChecks.append(link);
        });
    if (!checks)
        return qm::text::fail(ReportError::Store, checks.errorText());
    const auto scripts = history::ScriptChangeStore(store).read(run);
    if (!scripts)
        return qm::text::fail(ReportError::Store, scripts.errorText());
    for (auto it = scripts.value().cbegin(); it != scripts.value().cend(); ++it) {
        // Pages whose scripts changed nothing are dropped, so the scripts section lists only pages
        // with a difference.
        if (it.value().changedAnything())
            data.scriptChanges.insert(it.key(), it.value());
    }
    // An older value of 0 means no comparison. olderRun stays empty, and the report leaves out the
    // changes section.
    if (older == 0)
        return data;
    const history::StoreResult<history::CrawlRun> olderRecord = store.run(older);
    if (!olderRecord)
        return qm::text::fail(ReportError::Store, olderRecord.errorText());
    if (!audit.isAudited(older))
        return notAudited(older);
    // The older run is passed first and the newer run second.
    const history::StoreResult<history::AuditComparison> changes =
        history::compareAudits(audit, older, run);
    if (!changes)
        return qm::text::fail(ReportError::Store, changes.errorText());
    data.changes = changes.value();
    data.olderRun = olderRecord.value();
    return data;
}

} // namespace qm::report
