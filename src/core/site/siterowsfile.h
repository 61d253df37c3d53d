#pragma once

#include "siterow.h"

#include "store/rowsfile.h"

#include <functional>

namespace qm::site {

// Hands every site row to the visitor, in order; false when the rows could not be read.
using SiteRowSource = std::function<bool(const std::function<void(const SiteRow &)> &visit)>;

// Name, Content, Url: a heading row in CSV only, as the site window has always saved.
qm::store::RowsLayout siteRowsLayout();

QStringList siteRowCells(const SiteRow &row);

// Saves site rows (a workbook, or CSV for a name ending in .csv) through the one rows writer.
qm::store::SaveResult saveSiteRows(const QString &path, const SiteRows &rows);
qm::store::SaveResult saveSiteRows(const QString &path, const SiteRowSource &rows);

} // namespace qm::site
