#pragma once

#include "storeerror.h"

#include "audit/auditissue.h"

#include <QList>
#include <QString>

class QSqlDatabase;

namespace qm::history {

// Indexable pages of a run whose SimHashes are at least `similarity` alike and whose content
// is not the same (that is an exact duplicate): each page with the other page of its pair,
// in address order. Pairs are found by bands of the hash, not by comparing every two pages.
StoreResult<QList<qm::audit::IssuePage>> findNearDuplicates(QSqlDatabase &db, qint64 run,
                                                            double similarity);

} // namespace qm::history
