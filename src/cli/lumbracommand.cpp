/*
 * Runs the "lumbra" command. It refuses any arguments, reads the registry through RegistryStore,
 * and asks LumbraLink whether Lumbra is installed. It then prints the status text and the
 * hand-over folder.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "sibling/lumbralink.h"
#include "store/registrystore.h"

#include <QCommandLineParser>

namespace qm::cli {

namespace {

int runLumbra(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints whether Lumbra is installed, as the status bar says it, and on the "
                       "next line the folder that keyword files are handed over in (an empty line "
                       "when Lumbra is not installed). The registry folder follows "
                       "QUILLOMAT_REGISTRY_DIR."));
    parser.addHelpOption();
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("lumbra")))
        return *exitCode;
    if (!parser.positionalArguments().isEmpty()) {
        printErrorLine(QStringLiteral("lumbra: takes no arguments. See --help."));
        return kExitRefused;
    }
    const qm::store::RegistryStore store;
    const qm::sibling::LumbraLink link(store);
    const bool installed = link.lumbraInstalled();
    printLine(qm::sibling::lumbraStatusText(installed, link.lumbraVersion()));
    // An empty line when Lumbra is not installed, so the output always has two lines and the
    // folder is always on the second.
    printLine(installed ? link.handOverFolder() : QString());
    return kExitOk;
}

} // namespace

Command lumbraCommand()
{
    return {QStringLiteral("lumbra"),
            QStringLiteral("Tell whether Lumbra is installed and where keyword files go for it."),
            false, runLumbra};
}

} // namespace qm::cli
