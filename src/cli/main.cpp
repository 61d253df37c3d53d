/*
 * Entry point. It picks a command by the first argument, prints usage for none, --help or -h, and
 * prints the version for --version. A command that needs the browser, or is given its browser
 * option, goes to execBrowserHelper with the raw argv. Any other command runs here with the
 * arguments after the program name.
 */
#include "cli/browserhelper.h"
#include "cli/command.h"
#include "cli/output.h"
#include "store/programinfo.h"

#include <QCoreApplication>

using namespace qm::cli;

namespace {

// Whether the command line gives the option ("--name" or "--name=value").
bool givesOption(int argc, char *argv[], const QString &name)
{
    if (name.isEmpty())
        return false;
    const QByteArray option = "--" + name.toLatin1();
    const QByteArray withValue = option + '=';
    // Starts at 2, which skips the program and the command name. Only "--name" and "--name=value"
    // match, so "--name value" given as two arguments also matches through its first part.
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == option || argument.startsWith(withValue))
            return true;
    }
    return false;
}

void printUsage()
{
    printLine(
        QStringLiteral("Usage: quillomat-cli COMMAND [options]   (COMMAND --help for details)"));
    printLine(QString());
    printLine(QStringLiteral("Commands:"));
    for (const Command &command : allCommands())
        printLine(QStringLiteral("  %1  %2").arg(command.name, -10).arg(command.summary));
    printLine(QStringLiteral("  --version   Print the program's version."));
}

} // namespace

int main(int argc, char *argv[])
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (name.isEmpty() || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage();
        // Asking for help succeeds. Giving no command at all is refused, with the same usage text.
        return name.isEmpty() ? kExitRefused : kExitOk;
    }
    // Created only after the help check, so usage is printed without an application object. It
    // must exist before QCoreApplication::arguments() below.
    QCoreApplication app(argc, argv);
    if (name == QLatin1String("--version")) {
        printLine(qm::store::versionText());
        return kExitOk;
    }
    for (const Command &command : allCommands()) {
        if (command.name != name)
            continue;
        if (command.needsBrowser || givesOption(argc, argv, command.browserOption))
            return execBrowserHelper(argv);
        QCoreApplication::setApplicationName(QStringLiteral("quillomat-cli"));
        QStringList arguments = QCoreApplication::arguments();
        // Each command parses its arguments as if its own name were the program name.
        arguments.removeFirst(); // the program; the command name stands in for it
        return command.run(arguments);
    }
    printErrorLine(QStringLiteral("Unknown command: ") + name);
    printUsage();
    return kExitRefused;
}
