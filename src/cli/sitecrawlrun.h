#pragma once

#include <QStringList>

namespace qm::web {
class PageRenderer;
}

namespace qm::cli {

// The site and audit commands (auditCommand). With --render they need `renderer`, which only
// the browser helper has, so quillomat-cli hands such a command line to the helper
// (command.h, browserOption).
int runCrawl(const QStringList &arguments, bool auditCommand, qm::web::PageRenderer *renderer);

} // namespace qm::cli
