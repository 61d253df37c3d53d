#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(),
        metaCommand(),
        lumbraCommand(),
        serpCommand(),
    };
}

} // namespace qm::cli
