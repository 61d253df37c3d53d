#pragma once

#include "serp/serpphase.h"

#include <QString>

namespace qm::gui {

// The status line text of a SERP Run's phase, as the windows show it.
QString serpStatusText(const serp::SerpProgress &progress);

// Which status lines show a phase: the analysis window's, the result set window's, or both.
bool showsInAnalysisWindow(serp::SerpPhase phase);
bool showsInResultSetWindow(serp::SerpPhase phase);

// The analysis window's caption: its own, or the results found for the range in progress.
QString analysisCaption(qint64 resultsTotal);

} // namespace qm::gui
