#pragma once

#include "audit/auditissue.h"
#include "history/auditstore.h"

#include <QJsonObject>
#include <QStringList>

namespace qm::cli {

// One page's facts as the JSON result lists them.
QJsonObject auditPageJson(const qm::audit::PageFacts &facts);

// An audited run's pages, links, issues and thresholds added to a JSON result.
void addAuditTo(QJsonObject &result, history::AuditStore &audit, qint64 run,
                const qm::audit::AuditThresholds &thresholds);

// The readable overview: pages by status class, indexability and depth, then each issue
// with its severity, page count and first pages.
QStringList auditOverview(history::AuditStore &audit, qint64 run,
                          const qm::audit::AuditThresholds &thresholds);

} // namespace qm::cli
