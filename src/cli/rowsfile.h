#pragma once

#include "site/siterow.h"

#include <QString>

namespace qm::cli {

// Saves site rows as the site window does: a workbook for .xlsx (no heading row), UTF-8
// comma-separated text for .csv (a heading row Name,Content,Url). False after saying why on
// standard error, prefixed with the command's name.
bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRows &rows);

// Whether the file name ends in an extension saveRowsFile writes.
bool isRowsFileName(const QString &path);

} // namespace qm::cli
