#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(),
        metaCommand(),
        lumbraCommand(),
    };
}

} // namespace qm::cli
