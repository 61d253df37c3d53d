#pragma once

#include "site/siterowsfile.h"

#include <QString>

namespace qm::cli {

// Saves site rows through the core's rows writer, as the site window does. False after saying
// why on standard error, prefixed with the command's name; a cut cell is warned of there too.
bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRows &rows);
// The same for rows read one at a time (a stored run of any size).
bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRowSource &rows);

} // namespace qm::cli
