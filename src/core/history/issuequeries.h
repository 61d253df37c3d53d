#pragma once

#include "storedialect.h"

#include "audit/auditissue.h"

#include <QString>

namespace qm::history {

// The SQL that lists the pages of one issue kind in a run: rows of (page, target, anchor),
// ordered, in the back end's words. Empty for a kind worked out outside SQL (near-duplicate).
QString issueQuery(const QString &id, qint64 run, const qm::audit::AuditThresholds &thresholds,
                   const StoreDialect &dialect = StoreDialect(StoreBackend::File));

} // namespace qm::history
