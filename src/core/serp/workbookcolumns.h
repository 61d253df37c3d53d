#pragma once

#include "serprun.h"
#include "store/workbookcell.h"

namespace qm::serp {

// What each column of a grid holds when the grid is saved as a workbook: terms, addresses and
// labels are text (a term "2024" too); ranks, counts and shares are numbers. The shares are
// already per hundred under their "(%)" headings, so they stay numbers as the grid shows them.
store::ColumnKinds workbookColumns(SerpGrid grid);

} // namespace qm::serp
