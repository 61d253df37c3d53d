// The browser helper: runs the quillomat-cli commands that need the browser engine, started by
// quillomat-cli in its own place (browserhelper.h) with the command line it was given.

#include "browser/engineenvironment.h"
#include "browser/enginepagerenderer.h"
#include "cli/browserruns.h"
#include "cli/command.h"
#include "cli/engineresults.h"
#include "cli/output.h"
#include "cli/sitecrawlrun.h"

#include <QApplication>

#include <functional>
#include <utility>

using namespace qm::cli;

namespace {

// site --render, audit --render: the crawl reads its pages as the engine shows them.
int runRenderedCrawl(const QStringList &arguments, bool auditCommand)
{
    qm::browser::EnginePageRenderer renderer;
    return runCrawl(arguments, auditCommand, &renderer);
}

} // namespace

int main(int argc, char *argv[])
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    using Run = std::function<int(const QStringList &)>;
    const std::pair<QString, Run> runs[] = {{QStringLiteral("elements"), runElements},
                                            {QStringLiteral("harvest"), runHarvest},
                                            {QStringLiteral("serp"), runSerp},
                                            {QStringLiteral("serp-gap"),
                                             [](const QStringList &a) {
                                                 return runSerpGap(a, readEngineResults);
                                             }},
                                            {QStringLiteral("site"),
                                             [](const QStringList &a) {
                                                 return runRenderedCrawl(a, false);
                                             }},
                                            {QStringLiteral("audit"), [](const QStringList &a) {
                                                 return runRenderedCrawl(a, true);
                                             }}};
    for (const auto &[command, run] : runs) {
        if (command != name)
            continue;
        qm::browser::prepareEngineEnvironment();
        QApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("quillomat-cli"));
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst(); // the program; the command name stands in for it
        return run(arguments);
    }
    printErrorLine(QStringLiteral("Not a browser command: ") + name +
                   QStringLiteral(" (run it with quillomat-cli)"));
    return kExitRefused;
}
