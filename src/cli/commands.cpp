#include "command.h"

namespace qm::cli {

QList<Command> allCommands()
{
    return {
        elementsCommand(),
    };
}

} // namespace qm::cli
