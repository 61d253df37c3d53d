/*
 * Implements crawl-report. It checks one run number, an optional --since run and a required --out
 * file, opens the crawl store, makes sure each named run exists, and then hands everything to
 * saveReportFile to write the HTML report. Throughout, an older run of 0 means no --since was
 * given.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "reportfile.h"
#include "storedcrawls.h"

#include <QCommandLineParser>

namespace qm::cli {

namespace {

const QString kName = QStringLiteral("crawl-report");

int runCrawlReport(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the HTML report of one stored, audited crawl: its settings and times, charts "
        "of its pages, and each issue with its pages; with --since, what changed since an "
        "older audited run."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("run"),
                                 QStringLiteral("The run's number (see the crawls command)."));
    const QCommandLineOption db = crawlStoreOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The report's file."),
                                 QStringLiteral("file.html"));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Also show what changed since this older run."),
                                   QStringLiteral("run"));
    parser.addOptions({db, out, since});
    if (const auto exitCode = parseCommandLine(parser, arguments, kName))
        return *exitCode;
    const QStringList positional = parser.positionalArguments();
    const std::optional<qint64> run =
        positional.size() == 1 ? parseRunNumber(positional.constFirst()) : std::nullopt;
    if (!run) {
        printErrorLine(kName + QStringLiteral(": give one run number. See --help."));
        return kExitRefused;
    }
    // Starts at 0, the value meaning no --since. A --since value that parseRunNumber refuses
    // leaves this empty and is refused below.
    std::optional<qint64> older = 0;
    if (parser.isSet(since))
        older = parseRunNumber(parser.value(since));
    if (!older) {
        printErrorLine(kName + QStringLiteral(": --since takes a run number."));
        return kExitRefused;
    }
    if (parser.value(out).isEmpty()) {
        printErrorLine(kName + QStringLiteral(": give the report's file with --out."));
        return kExitRefused;
    }
    // The destination is checked before the store is opened, so a bad --out is refused with
    // kExitRefused without touching the store.
    if (!destinationsWritable(kName, {parser.value(out)}))
        return kExitRefused;
    history::CrawlStore store;
    if (!openCrawlStore(kName, parser.value(db), store))
        return kExitFailure;
    // Looks up the report run first, then the since run. For example, "crawl-report 7 --since 3"
    // checks 7 and then 3, while "crawl-report 7" checks only 7 because the 0 is skipped.
    for (const qint64 wanted : {*run, *older}) {
        if (wanted == 0)
            continue;
        if (const auto found = findStoredRun(kName, store, wanted); !found)
            return exitCodeFor(found.kind());
    }
    // saveReportFile receives the 0 as well when there is no --since, and a false result becomes
    // kExitFailure.
    return saveReportFile(kName, parser.value(out), store, *run, *older) ? kExitOk : kExitFailure;
}

} // namespace

Command crawlReportCommand()
{
    return {kName, QStringLiteral("Write the HTML report of one stored audited crawl."), false,
            runCrawlReport};
}

} // namespace qm::cli
