#pragma once

#include "changelist.h"

#include "store/workbookwriter.h"

namespace qm::history {

// Saves a change list with its heading row: a workbook for a name ending in .xlsx, else
// UTF-8 comma-separated text (fields quoted where they hold a comma, quote or line break,
// lines ended by CR LF). Written under a temporary name and renamed into place, so a failed
// save leaves an existing file whole.
qm::store::WorkbookSaveResult saveChangeList(const QString &path, const QList<ChangeRow> &rows);

} // namespace qm::history
