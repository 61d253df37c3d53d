#pragma once

#include "auditstore.h"
#include "crawlstore.h"

#include "store/saveresult.h"

#include <QString>

namespace qm::history {

// What an audited run is saved as: a workbook with the sheets Pages, Issues, Links and Meta
// tags, or, for a name ending in .csv, the pages table with a heading row. Every sheet is read
// from the store as it is written, so a run of any size is saved without holding it.
qm::store::SaveResult saveAuditWorkbook(const QString &path, CrawlStore &store, qint64 run);

} // namespace qm::history
