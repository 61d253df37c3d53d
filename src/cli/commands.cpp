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
    };
}

} // namespace qm::cli
