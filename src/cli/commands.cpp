#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(), harvestCommand(), metaCommand(),    siteCommand(),   auditCommand(),
        lumbraCommand(),   serpCommand(),    serpGapCommand(), crawlsCommand(), crawlRowsCommand(),
        compareCommand(),  linksCommand(),   robotsCommand(),
    };
}

} // namespace qm::cli
