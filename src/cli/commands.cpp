#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(),
        harvestCommand(),
        metaCommand(),
        siteCommand(),
        lumbraCommand(),
        serpCommand(),
        serpGapCommand(),
        crawlsCommand(),
        crawlRowsCommand(),
        compareCommand(),
    };
}

} // namespace qm::cli
