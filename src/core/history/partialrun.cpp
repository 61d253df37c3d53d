/*
 * Turns how a stored run ended into text. It gives the reason kept for a stop, the end shown for a
 * run, and a warning put before a comparison of two runs when either run holds only the pages it
 * reached.
 */
#include "partialrun.h"

#include <QStringList>

namespace qm::history {

QString stopReasonText(StopReason reason)
{
    // None breaks out to the empty text below, so a run that was not stopped keeps no reason.
    switch (reason) {
    case StopReason::None:
        break;
    case StopReason::User:
        return QStringLiteral("Stop");
    case StopReason::Interrupt:
        return QStringLiteral("SIGINT");
    case StopReason::Terminate:
        return QStringLiteral("SIGTERM");
    case StopReason::PageLimit:
        return QStringLiteral("page limit");
    case StopReason::StoreLost:
        return QStringLiteral("store lost");
    }
    return {};
}

bool isStoppedRun(const CrawlRun &run)
{
    return run.finished && run.outcome == u"stopped";
}

bool isPartialRun(const CrawlRun &run)
{
    // A run whose end was never written counts as partial, whatever its outcome column says.
    return !run.finished || isStoppedRun(run);
}

QString runEndText(const CrawlRun &run)
{
    if (!run.finished)
        return QStringLiteral("unfinished");
    if (isStoppedRun(run) && !run.stopReason.isEmpty())
        return run.outcome + QStringLiteral(" (") + run.stopReason + u')';
    return run.outcome;
}

QString partialComparisonNote(const CrawlRun &older, const CrawlRun &newer)
{
    QStringList partial;
    // Older is checked first, so when both are partial the note reads "Partial: run 3 (stopped
    // (SIGINT)) and run 5 (unfinished) did not crawl...".
    for (const CrawlRun *run : {&older, &newer}) {
        if (isPartialRun(*run))
            partial << QStringLiteral("run %1 (%2)").arg(run->id).arg(runEndText(*run));
    }
    if (partial.isEmpty())
        return {};
    return QStringLiteral("Partial: ") + partial.join(QStringLiteral(" and ")) +
           QStringLiteral(" did not crawl the whole site, so pages counted as removed or added "
                          "may only be unreached.");
}

} // namespace qm::history
