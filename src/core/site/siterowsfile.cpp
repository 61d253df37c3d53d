/*
 * Maps site rows onto the shared rows writer. It uses a fixed three-column layout and one cell
 * list per row, and offers two saveSiteRows forms; the list form wraps its rows as a source that
 * always reports success.
 */
#include "siterowsfile.h"

namespace qm::site {

qm::store::RowsLayout siteRowsLayout()
{
    return {{QStringLiteral("Name"), QStringLiteral("Content"), QStringLiteral("Url")}, false, 3};
}

QStringList siteRowCells(const SiteRow &row)
{
    return {row.name, row.content, row.url};
}

qm::store::SaveResult saveSiteRows(const QString &path, const SiteRowSource &rows)
{
    return qm::store::saveRowsFile(
        path, siteRowsLayout(), [&rows](const qm::store::RowVisitor &visit) {
            // The source's own true or false is handed back to the writer, so a source that could
            // not read its rows says so through the visit's result.
            return rows([&visit](const SiteRow &row) { visit(siteRowCells(row)); });
        });
}

qm::store::SaveResult saveSiteRows(const QString &path, const SiteRows &rows)
{
    return saveSiteRows(path, [&rows](const std::function<void(const SiteRow &)> &visit) {
        for (const SiteRow &row : rows)
            visit(row);
        return true;
    });
}

} // namespace qm::site
