#pragma once

#include "auditreportdata.h"

#include "store/saveresult.h"

#include <QString>

namespace qm::report {

// Pages listed under each issue and each kind of change; the rest are counted.
inline constexpr int kPagesListed = 100;

// The report of an audited run as one self-contained HTML page: no outside script, style, font
// or image, and a Content-Security-Policy that forbids every script, so the text a crawled site
// wrote (escaped everywhere) can never run. Charts are inline SVG; it prints as it shows.
QString auditReportHtml(const AuditReportData &data);

qm::store::SaveResult saveAuditReport(const QString &path, const AuditReportData &data);

} // namespace qm::report
