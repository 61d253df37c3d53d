#pragma once

#include "changelist.h"

#include "store/saveresult.h"

namespace qm::history {

// Saves a change list with its heading row through the one rows writer: UTF-8 CSV for a name
// ending in .csv, else a workbook. A failed save leaves an existing file whole.
qm::store::SaveResult saveChangeList(const QString &path, const QList<ChangeRow> &rows);

} // namespace qm::history
