#pragma once

#include "history/crawlrecords.h"
#include "history/partialrun.h"

#include <QString>

namespace qm::gui {

// The start time of a stored run in local time, "yyyy-MM-dd HH:mm".
QString runDateText(const history::CrawlRun &run);

// The window and the command line say a run's end and partial lists in the same words.
using history::isPartialRun;
using history::partialComparisonNote;
using history::runEndText;

// What the status line says of an opened stored run after its counts: "stored MODE run of DATE",
// and that the lists are partial when the run was stopped or never ended.
QString storedRunNote(const history::CrawlRun &run);

// A stored run on one line of a menu: address, then date, mode and pages after a tab, and
// how it ended when its lists are partial.
QString runMenuText(const history::CrawlRun &run);

} // namespace qm::gui
