#pragma once

#include "serpgap.h"

namespace qm::cli {

// The top result addresses of a search, read from the engine's results pages loaded one at a
// time in the offscreen browser engine, at the query's pace, with the same generic reader as
// saved results pages. An engine's check page stops the reading: it is answered by the user
// in a real browser, never worked around.
EngineResults readEngineResults(const EngineQuery &query);

} // namespace qm::cli
