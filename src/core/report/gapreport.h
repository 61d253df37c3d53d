#pragma once

#include "serp/gapanalysis.h"
#include "store/saveresult.h"

#include <QString>
#include <QStringList>

namespace qm::report {

// The gap analysis as one self-contained HTML page, in the reports' style and under their
// Content-Security-Policy: the summary (the top pages' medians against the user's page), the
// terms by place and the pages side by side, the same rows the window and the workbook show.
QString gapReportHtml(const serp::GapReport &report, const QStringList &terms);

qm::store::SaveResult saveGapReport(const QString &path, const serp::GapReport &report,
                                    const QStringList &terms);

} // namespace qm::report
