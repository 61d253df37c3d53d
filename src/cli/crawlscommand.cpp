/*
 * Implements the crawls sub-command. It opens the crawl store, reads every run with store.runs()
 * and prints them in the order that call returns, either as one JSON object holding a runs array
 * or as one tab-separated line per run. It takes no positional arguments.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "storedcrawls.h"

#include "history/partialrun.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

// Builds seven columns: id, start time converted to UTC in ISO form, mode, page count, row count,
// the end text from runEndText, and the start address.
QString runLine(const history::CrawlRun &run)
{
    return QStringList{QString::number(run.id),
                       run.started.toUTC().toString(Qt::ISODate),
                       run.mode,
                       QString::number(run.pages),
                       QString::number(run.rows),
                       history::runEndText(run),
                       escapeControlCharacters(run.address)}
        .join(u'\t');
}

int runCrawls(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the stored site crawls, oldest first: number, start time (UTC), mode, pages, "
        "rows, how the run ended (\"unfinished\" when it never did, \"stopped (REASON)\" when it "
        "was stopped: Stop, SIGINT, SIGTERM, page limit, store lost) and start address, "
        "tab-separated."));
    parser.addHelpOption();
    const QCommandLineOption db = crawlStoreOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    parser.addOptions({db, json});
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("crawls")))
        return *exitCode;
    // Any positional argument is refused with kExitRefused, so a stray run number is reported
    // instead of silently ignored.
    if (!parser.positionalArguments().isEmpty()) {
        printErrorLine(QStringLiteral("crawls: takes no address or number. See --help."));
        return kExitRefused;
    }
    history::CrawlStore store;
    if (!openCrawlStore(QStringLiteral("crawls"), parser.value(db), store))
        return kExitFailure;
    const history::StoreResult<QList<history::CrawlRun>> stored = store.runs();
    // A failed read of the run list is a store failure: the store's error text goes to stderr and
    // the command returns kExitFailure.
    if (!stored) {
        printErrorLine(QStringLiteral("crawls: ") + stored.errorText());
        return kExitFailure;
    }
    const QList<history::CrawlRun> &runs = stored.value();
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const history::CrawlRun &run : runs)
            list.append(runJson(run));
        printJson(QJsonDocument(QJsonObject{{QStringLiteral("runs"), list}}));
    } else {
        for (const history::CrawlRun &run : runs)
            printLine(runLine(run));
    }
    return kExitOk;
}

} // namespace

Command crawlsCommand()
{
    return {QStringLiteral("crawls"), QStringLiteral("List the site crawls kept in the store."),
            false, runCrawls};
}

} // namespace qm::cli
