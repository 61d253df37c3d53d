/*
 * Implements crawl-rows, which shows one stored crawl in one of three ways: text lines as the site
 * command prints them, one JSON object with the run, rows, broken links and problems, or a
 * workbook or CSV file written with --out. The --out path streams rows straight from the store,
 * while both print paths load the whole StoredCrawl first. Arguments and the destination are
 * checked before the store is opened.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "problemsjson.h"
#include "rowsfile.h"
#include "siterowstext.h"
#include "storedcrawls.h"

#include "store/rowsfile.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

const QString kName = QStringLiteral("crawl-rows");

// QJsonObject::insert sets the outcome key on runJson's object, replacing any value already stored
// under that key.
void printJsonCrawl(const history::StoredCrawl &crawl)
{
    QJsonObject run = runJson(crawl.run);
    run.insert(QStringLiteral("outcome"), crawl.run.outcome);
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("run"), run},
        {QStringLiteral("rows"), siteRowsJson(crawl.rows)},
        {QStringLiteral("broken"), QJsonArray::fromStringList(crawl.brokenLinks)},
        {QStringLiteral("problems"), problemsJson(crawl.problems)},
    }));
}

int runCrawlRows(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints one stored crawl as the site command printed it (Name, Content, Url, "
        "tab-separated, then the broken links), or saves its rows."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("run"),
                                 QStringLiteral("The run's number (see the crawls command)."));
    const QCommandLineOption db = crawlStoreOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Save the rows as a workbook or CSV file instead."),
                                 QStringLiteral("file.xlsx|file.csv"));
    parser.addOptions({db, json, out});
    if (const auto exitCode = parseCommandLine(parser, arguments, kName))
        return *exitCode;
    const QStringList positional = parser.positionalArguments();
    const std::optional<qint64> run =
        positional.size() == 1 ? parseRunNumber(positional.constFirst()) : std::nullopt;
    if (!run) {
        printErrorLine(kName + QStringLiteral(": give one run number. See --help."));
        return kExitRefused;
    }
    const QString outFile = parser.value(out);
    // The file-name check applies only when --out is given; without it, outFile is empty.
    if (parser.isSet(out) && !qm::store::isRowsFileName(outFile)) {
        printErrorLine(kName + QStringLiteral(": --out takes a file ending in .xlsx or .csv."));
        return kExitRefused;
    }
    // --json and --out exclude each other because the file path prints nothing to stdout.
    if (parser.isSet(out) && parser.isSet(json)) {
        printErrorLine(kName + QStringLiteral(": give --json or --out, not both."));
        return kExitRefused;
    }
    if (!destinationsWritable(kName, {outFile}))
        return kExitRefused;
    history::CrawlStore store;
    if (!openCrawlStore(kName, parser.value(db), store))
        return kExitFailure;
    // Existence is checked first, so a missing run is reported through exitCodeFor instead of as a
    // failed save.
    if (parser.isSet(out)) {
        // The rows go from the store to the file one at a time: a run of any size fits.
        if (const auto found = findStoredRun(kName, store, *run); !found)
            return exitCodeFor(found.kind());
        // Each call forwards visit to store.forEachRow for this run and reduces the result to a
        // bool. It captures store and run by reference, so it is only usable until this function
        // returns.
        const qm::site::SiteRowSource rows = [&](const auto &visit) {
            return store.forEachRow(*run, visit).ok();
        };
        return saveRowsFile(kName, outFile, rows) ? kExitOk : kExitFailure;
    }
    const history::StoreResult<history::StoredCrawl> crawl = loadStoredCrawl(kName, store, *run);
    if (!crawl)
        return exitCodeFor(crawl.kind());

    if (parser.isSet(json)) {
        printJsonCrawl(crawl.value());
        return kExitOk;
    }
    // Prints one line per row, then the "Broken Links:" header even when the list is empty, then
    // each broken address escaped.
    for (const qm::site::SiteRow &row : crawl->rows)
        printLine(siteRowLine(row));
    printLine(QStringLiteral("Broken Links:"));
    for (const QString &address : crawl->brokenLinks)
        printLine(escapeControlCharacters(address));
    return kExitOk;
}

} // namespace

Command crawlRowsCommand()
{
    return {kName, QStringLiteral("Print or save the rows of one stored crawl."), false,
            runCrawlRows};
}

} // namespace qm::cli
