#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace qm::cli {

// Exit codes shared by the commands.
enum ExitCode : int
{
    kExitOk = 0,
    kExitFailure = 1,     // the job could not be done (fetch failure, unwritable file)
    kExitRefused = 2,     // bad arguments, or input the job refuses
    kExitTimedOut = 3,    // a fetch timed out
    kExitIssuesFound = 4, // the job was done, and found an issue --fail-on lists
};

// One sub-command. run() gets the arguments after the command name (the first is the
// command name itself, as QCommandLineParser expects), drives the event loop as long as
// its job needs, and returns the process exit code.
struct Command
{
    using Run = std::function<int(const QStringList &arguments)>;

    Command(QString name, QString summary, bool needsBrowser, Run run, QString browserOption = {})
        : name(std::move(name)), summary(std::move(summary)), needsBrowser(needsBrowser),
          run(std::move(run)), browserOption(std::move(browserOption))
    {
    }

    QString name;
    QString summary;
    // Needs the browser engine: the browser helper runs it (browserhelper.h), and run is empty.
    bool needsBrowser = false;
    Run run;
    // An option that makes the command need the browser engine: given it, the browser helper
    // runs the command line (the helper knows the command too).
    QString browserOption;
};

QList<Command> allCommands();

// The commands, one file each.
Command elementsCommand();
Command metaCommand();
Command siteCommand();
Command auditCommand();
Command harvestCommand();
Command serpCommand();
Command serpGapCommand();
Command lumbraCommand();
Command crawlsCommand();
Command crawlRowsCommand();
Command crawlReportCommand();
Command compareCommand();
Command linksCommand();
Command robotsCommand();

} // namespace qm::cli
