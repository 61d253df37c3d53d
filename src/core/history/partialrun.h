#pragma once

#include "crawlrecords.h"

#include <QString>

namespace qm::history {

// Why a crawl ended before its end. A stopped run's lists hold only the pages reached.
enum class StopReason
{
    None,      // not stopped
    User,      // the Stop button, or a caller's stop()
    Interrupt, // SIGINT to the command line
    Terminate, // SIGTERM to the command line
    PageLimit, // the run's page limit was reached
    StoreLost, // the store failed in the middle of the run: what it holds ends there
};

// The text kept in the store for the reason; empty for None.
QString stopReasonText(StopReason reason);

// The run ended as stopped (its end was written and says so).
bool isStoppedRun(const CrawlRun &run);

// A run whose lists are partial: stopped, or never ended.
bool isPartialRun(const CrawlRun &run);

// How a stored run ended: its outcome with the stop reason when there is one
// ("stopped (SIGINT)"), or "unfinished" for a run that never ended.
QString runEndText(const CrawlRun &run);

// Said before any count of a comparison when a side is partial; empty when both are whole.
QString partialComparisonNote(const CrawlRun &older, const CrawlRun &newer);

} // namespace qm::history
