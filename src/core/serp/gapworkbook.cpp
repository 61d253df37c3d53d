/*
 * Writes the three gap tables from gaprows as the Pages, Terms and Summary sheets of one workbook,
 * so the file holds the same rows as the window.
 */
#include "gapworkbook.h"

#include "gaprows.h"

#include "store/workbookwriter.h"

namespace qm::serp {

qm::store::SaveResult saveGapWorkbook(const QString &path, const GapReport &report,
                                      const QStringList &terms)
{
    const QList<QStringList> pages = gapPageRows(report, terms);
    const QList<QStringList> termRows = gapTermRows(report);
    const QList<QStringList> summary = gapSummaryRows(report);
    // Each list starts with its header row, written as the sheet's heading.
    return qm::store::saveSheetsAsWorkbook(
        path, {{QStringLiteral("Pages"), {}, qm::store::rowsOf(pages)},
               {QStringLiteral("Terms"), {}, qm::store::rowsOf(termRows)},
               {QStringLiteral("Summary"), {}, qm::store::rowsOf(summary)}});
}

} // namespace qm::serp
