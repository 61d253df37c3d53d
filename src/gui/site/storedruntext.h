#pragma once

#include "history/crawlrecords.h"

#include <QString>

namespace qm::gui {

// The start time of a stored run in local time, "yyyy-MM-dd HH:mm".
QString runDateText(const history::CrawlRun &run);

// How a stored run ended: its outcome, or "unfinished" for a run that never ended.
QString runEndText(const history::CrawlRun &run);

// A run whose lists are partial: stopped, or never ended.
bool isPartialRun(const history::CrawlRun &run);

// What the compare window says first when a side is partial; empty when both are whole.
QString partialComparisonNote(const history::CrawlRun &older, const history::CrawlRun &newer);

// What the status line says of an opened stored run after its counts: "stored MODE run of DATE",
// and that the lists are partial when the run was stopped or never ended.
QString storedRunNote(const history::CrawlRun &run);

// A stored run on one line of a menu: address, then date, mode and pages after a tab, and
// how it ended when its lists are partial.
QString runMenuText(const history::CrawlRun &run);

} // namespace qm::gui
