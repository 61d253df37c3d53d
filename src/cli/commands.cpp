/*
 * Gathers every sub-command into one list, in the order written below, built fresh from each
 * command's own function on every call.
 */
#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(), harvestCommand(),   metaCommand(),        siteCommand(),
        auditCommand(),    lumbraCommand(),    serpCommand(),        serpGapCommand(),
        crawlsCommand(),   crawlRowsCommand(), crawlReportCommand(), compareCommand(),
        linksCommand(),    robotsCommand(),
    };
}

} // namespace qm::cli
