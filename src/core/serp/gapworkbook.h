#pragma once

#include "gapanalysis.h"

#include "store/saveresult.h"

#include <QString>
#include <QStringList>

namespace qm::serp {

// The gap report as a workbook with the sheets Pages, Terms and Summary, the rows the window
// and the command line show, texts kept as texts.
qm::store::SaveResult saveGapWorkbook(const QString &path, const GapReport &report,
                                      const QStringList &terms);

} // namespace qm::serp
