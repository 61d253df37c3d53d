#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(),
        harvestCommand(),
        metaCommand(),
        siteCommand(),
        auditCommand(),
        lumbraCommand(),
        serpCommand(),
        crawlsCommand(),
        crawlRowsCommand(),
        compareCommand(),
        linksCommand(),
        robotsCommand(),
    };
}

} // namespace qm::cli
