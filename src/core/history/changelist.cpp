/*
 * Flattens a crawl comparison into the rows of a change list, and gives the column headings and
 * the cell order those rows use.
 */
#include "changelist.h"

namespace qm::history {

QList<ChangeRow> changeRows(const CrawlComparison &comparison)
{
    QList<ChangeRow> rows;
    // Reserving the sum of the five lists lets the single append pass below fill the list without
    // growing it again.
    rows.reserve(comparison.added.size() + comparison.removed.size() + comparison.broken.size() +
                 comparison.mended.size() + comparison.changed.size());
    // The page-only kinds leave the name and the old and new contents empty.
    const auto addPages = [&rows](const QString &kind, const QStringList &urls) {
        for (const QString &url : urls)
            rows.append({kind, url, QString(), QString(), QString()});
    };
    addPages(QStringLiteral("added"), comparison.added);
    addPages(QStringLiteral("removed"), comparison.removed);
    addPages(QStringLiteral("broken"), comparison.broken);
    addPages(QStringLiteral("mended"), comparison.mended);
    // Changed tags come last, one row for each tag change, carrying its name and both contents.
    for (const ContentChange &change : comparison.changed) {
        rows.append({QStringLiteral("changed"), change.url, change.name, change.oldContent,
                     change.newContent});
    }
    return rows;
}

QStringList changeHeadings()
{
    return {QStringLiteral("Change"), QStringLiteral("Url"), QStringLiteral("Name"),
            QStringLiteral("Old"), QStringLiteral("New")};
}

QStringList changeCells(const ChangeRow &row)
{
    return {row.kind, row.url, row.name, row.oldContent, row.newContent};
}

} // namespace qm::history
