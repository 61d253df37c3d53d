#pragma once

#include <QString>

namespace qm::history {
class CrawlStore;
} // namespace qm::history

namespace qm::cli {

// Saves the HTML report of an audited run (with what changed since older, when not 0); false
// after saying why on stderr, prefixed with the command's name.
bool saveReportFile(const QString &command, const QString &path, history::CrawlStore &store,
                    qint64 run, qint64 older = 0);

} // namespace qm::cli
