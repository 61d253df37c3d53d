/*
 * Runs the serp-gap command. It checks the command line, then takes the top result addresses from
 * one of two sources: a file, which may be a saved results page or a plain list, or the engine
 * reader passed in. It then runs a GapRun inside the Qt event loop until the run's finished signal
 * exits the loop. The report becomes three row tables (pages, terms and summary), which are
 * printed as tab-separated text or as one JSON object, and which can also be saved as a workbook
 * and an HTML report. Every refusal of bad input happens before any results are read or pages
 * fetched.
 */
#include "arguments.h"
#include "command.h"
#include "fetchoptions.h"
#include "output.h"
#include "report/gapreport.h"
#include "serp/gaprows.h"
#include "serp/gaprun.h"
#include "serp/gapworkbook.h"
#include "serp/resultlinks.h"
#include "serp/searchengines.h"
#include "serpgap.h"
#include "store/workbookwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

// Each row becomes a JSON array of strings, so the row order and column order of the table are
// kept; an empty table gives an empty array.
QJsonArray rowsJson(const QList<QStringList> &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return array;
}

// Prints the heading, then one tab-joined line per row, then an empty line that separates this
// table from the next. Control characters in cells are escaped, so a cell cannot add lines or
// break the layout.
void printRows(const QString &heading, const QList<QStringList> &rows)
{
    printLine(heading);
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(escapeControlCharacters(cell));
        printLine(cells.join(u'\t'));
    }
    printLine(QString());
}

// The result addresses a file gives: a saved results page (HTML) or a list.
std::optional<QStringList> readResultsFile(const QString &path, const QString &pageAddress)
{
    // A file that cannot be opened is reported on standard error and gives nullopt, which the
    // caller treats as refused input. An empty address list is still returned, and the caller
    // decides what to do with it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printErrorLine(QStringLiteral("serp-gap: cannot read ") + path + QStringLiteral(": ") +
                       file.errorString());
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // The file is read as HTML when it contains "<a " or "<html" in any letter case; otherwise it
    // is parsed as a list. pageAddress is used only by the HTML reader. For example, a CSV line of
    // position, address and title holds neither marker, so it goes to readResultList.
    const bool html =
        text.contains(u"<a ", Qt::CaseInsensitive) || text.contains(u"<html", Qt::CaseInsensitive);
    const QList<serp::ResultLink> links =
        html ? serp::readResultLinks(text, pageAddress).results : serp::readResultList(text);
    QStringList addresses;
    for (const serp::ResultLink &link : links)
        addresses.append(link.address);
    return addresses;
}

} // namespace

// readEngine may be empty. It is called only when --engine is given, and an empty reader then ends
// the command as a failure.
int runSerpGap(const QStringList &arguments, const EngineResultsReader &readEngine)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares the top results of a search with your page: where each term stands on each "
        "page, how many top pages use it in each place, and the top pages' medians against "
        "your page's figures. Each page is fetched once, robots.txt obeyed."));
    parser.addHelpOption();
    const QCommandLineOption phrase(QStringLiteral("phrase"), QStringLiteral("The search phrase."),
                                    QStringLiteral("text"));
    const QCommandLineOption term(QStringLiteral("term"),
                                  QStringLiteral("A word or phrase to look for (repeatable; "
                                                 "default: the phrase)."),
                                  QStringLiteral("text"));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Your page's address."),
                                  QStringLiteral("url"));
    const QCommandLineOption results(
        QStringLiteral("results"),
        QStringLiteral("A results page saved as HTML, or a list of results (CSV or text: "
                       "position, address, optional title)."),
        QStringLiteral("file"));
    const QCommandLineOption resultsAddress(
        QStringLiteral("results-address"),
        QStringLiteral("Where the saved results page was served (its engine's links are "
                       "passed over)."),
        QStringLiteral("url"));
    const QCommandLineOption engine(
        QStringLiteral("engine"),
        QStringLiteral("Read the results from this engine's results pages (0 to 4), loaded in "
                       "the browser engine; an engine's check page stops the run."),
        QStringLiteral("index"));
    const QCommandLineOption engineBase(
        QStringLiteral("engine-base"),
        QStringLiteral("With --engine: ask this address instead of the engine's (a server "
                       "that serves the same results layout)."),
        QStringLiteral("url"));
    const QCommandLineOption pace(
        QStringLiteral("pace"),
        QStringLiteral("With --engine: seconds between two results pages (default 10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption top(QStringLiteral("top"),
                                 QStringLiteral("How many top results to compare (default 10)."),
                                 QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("Also save a workbook (.xlsx) with the sheets Pages, Terms and Summary."),
        QStringLiteral("file"));
    const QCommandLineOption htmlReport(
        QStringLiteral("report"),
        QStringLiteral("Also save the gap as an HTML report (.html) a person opens in a browser."),
        QStringLiteral("file"));
    parser.addOptions({phrase, term, page, results, resultsAddress, engine, engineBase, pace, top,
                       json, out, htmlReport});
    parser.addOptions(fetchOptions());
    // When parseCommandLine gives an exit code, the command ends with that code and nothing
    // further is read.
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("serp-gap")))
        return *exitCode;
    // --top is accepted from 1 to 100 and --pace from 0 to 3600. All three values are read before
    // any of them is tested, so one combined check refuses the command.
    const auto topCount =
        readNumberOption(parser, QStringLiteral("serp-gap"), QStringLiteral("top"), {1, 100});
    const auto politeness = readFetchOptions(parser, QStringLiteral("serp-gap"));
    const auto paceSeconds =
        readNumberOption(parser, QStringLiteral("serp-gap"), QStringLiteral("pace"), {0, 3600});
    if (!topCount || !politeness || !paceSeconds)
        return kExitRefused;
    // --page is always required, together with at least one of --phrase and --term.
    if (!parser.isSet(page) || (!parser.isSet(phrase) && !parser.isSet(term))) {
        printErrorLine(QStringLiteral("serp-gap: give --page and --phrase or --term. See --help."));
        return kExitRefused;
    }
    // Exactly one source of results is allowed. When both flags have the same state, both sources
    // were given or neither was, and the same message refuses both cases.
    if (parser.isSet(engine) == parser.isSet(results)) {
        printErrorLine(QStringLiteral("serp-gap: give one of --results FILE and --engine N."));
        return kExitRefused;
    }
    EngineQuery query;
    if (parser.isSet(engine)) {
        bool engineOk = false;
        // toInt fails on anything that is not a number, and isEngineIndex bounds the value, which
        // the message gives as 0 to 4.
        query.engineIndex = parser.value(engine).toInt(&engineOk);
        if (!engineOk || !serp::isEngineIndex(query.engineIndex)) {
            printErrorLine(QStringLiteral("serp-gap: --engine takes 0 to 4."));
            return kExitRefused;
        }
        // The engine searches for --phrase, so --term alone is not enough here; terms only choose
        // what is looked for on the pages.
        if (!parser.isSet(phrase)) {
            printErrorLine(QStringLiteral("serp-gap: --engine searches for --phrase: give it."));
            return kExitRefused;
        }
    }
    const QString outFile = parser.value(out);
    // The extension is compared without regard to case, so a name ending in ".XLSX" is accepted.
    // When --out is not set, outFile stays empty, which later skips the save.
    if (parser.isSet(out) && !outFile.endsWith(u".xlsx", Qt::CaseInsensitive)) {
        printErrorLine(QStringLiteral("serp-gap: --out takes a file ending in .xlsx."));
        return kExitRefused;
    }
    const QString reportFile = parser.value(htmlReport);
    if (parser.isSet(htmlReport) && !reportFile.endsWith(u".html", Qt::CaseInsensitive)) {
        printErrorLine(QStringLiteral("serp-gap: --report takes a file ending in .html."));
        return kExitRefused;
    }
    // Both destinations are checked before results are read or any page is fetched, so a bad path
    // fails at once and not after the whole run.
    if (!destinationsWritable(QStringLiteral("serp-gap"), {outFile, reportFile}))
        return kExitRefused;
    QStringList addresses;
    if (parser.isSet(results)) {
        const auto read = readResultsFile(parser.value(results), parser.value(resultsAddress));
        if (!read)
            return kExitRefused;
        // A readable file that yields no addresses counts as a failed job, not as refused input.
        if (read->isEmpty()) {
            printErrorLine(QStringLiteral("serp-gap: no result addresses in ") +
                           parser.value(results));
            return kExitFailure;
        }
        addresses = *read;
    } else {
        // An empty reader means this process has no browser engine; serpGapCommand registers the
        // command with {}.
        if (!readEngine) { // quillomat-cli hands --engine to the browser helper
            printErrorLine(QStringLiteral("serp-gap: --engine needs the browser engine."));
            return kExitFailure;
        }
        query.baseOverride = parser.value(engineBase);
        query.phrase = parser.value(phrase);
        query.top = *topCount;
        query.paceSeconds = *paceSeconds;
        // When more than 10 results are wanted and the pace is nonzero, the interval between
        // results pages is announced on standard error before the read begins.
        if (query.top > 10 && query.paceSeconds > 0)
            printErrorLine(QStringLiteral("serp-gap: results pages are asked for one every %1 s")
                               .arg(query.paceSeconds));
        const EngineResults read = readEngine(query);
        // A check page or an empty results page ends the command as a failure, and the message is
        // the reader's error text.
        if (!read) {
            printErrorLine(QStringLiteral("serp-gap: ") + read.errorText());
            return kExitFailure;
        }
        addresses = read.value();
    }

    serp::GapRunSettings settings;
    // With --term, the phrase is not a term unless it is also given as a --term; without --term,
    // the phrase is the only term.
    settings.terms = parser.isSet(term) ? parser.values(term) : QStringList{parser.value(phrase)};
    // mid keeps at most topCount addresses and takes a shorter list whole. For example, 25
    // addresses with --top 10 give the first 10, and 4 addresses give all 4.
    settings.topAddresses = addresses.mid(0, *topCount);
    settings.ownAddress = parser.value(page);
    settings.politeness = *politeness;
    serp::GapRun run;
    // The run works asynchronously. Its finished signal exits the event loop entered below with 0,
    // so any nonzero result from exec is treated as failure.
    QObject::connect(&run, &serp::GapRun::finished, &run, [] { QCoreApplication::exit(0); });
    run.start(settings);
    if (QCoreApplication::exec() != 0)
        return kExitFailure;

    // The report is read only after the loop has returned, when the run has finished.
    const serp::GapReport &report = run.report();
    const auto pages = serp::gapPageRows(report, settings.terms);
    const auto terms = serp::gapTermRows(report);
    const auto summary = serp::gapSummaryRows(report);
    if (parser.isSet(json)) {
        printJson(QJsonDocument(QJsonObject{{QStringLiteral("pages"), rowsJson(pages)},
                                            {QStringLiteral("terms"), rowsJson(terms)},
                                            {QStringLiteral("summary"), rowsJson(summary)}}));
    } else {
        printRows(QStringLiteral("Pages"), pages);
        printRows(QStringLiteral("Terms"), terms);
        printRows(QStringLiteral("Summary"), summary);
    }
    // The user's page is appended after the top pages, so every page that failed is named on
    // standard error, with its reason, after the tables.
    for (const serp::GapPageRow &row : report.topPages + QList{report.ownPage}) {
        if (!row.page.failure.isEmpty())
            printErrorLine(QStringLiteral("serp-gap: not read: ") + row.page.address +
                           QStringLiteral(" (") + row.page.failure + u')');
    }
    if (!outFile.isEmpty()) {
        const qm::store::SaveResult saved = serp::saveGapWorkbook(outFile, report, settings.terms);
        if (!saved) {
            printErrorLine(QStringLiteral("serp-gap: could not save ") + outFile +
                           QStringLiteral(": ") + saved.errorText());
            return kExitFailure;
        }
        // Cells cut to fit the workbook only cause a warning; the exit code does not change.
        if (saved.value().cutCells > 0)
            printErrorLine(QStringLiteral("serp-gap: ") +
                           qm::store::cutCellsWarning(saved.value().cutCells));
    }
    // If saving the report fails, the command ends as a failure, even though the workbook may
    // already have been written.
    if (!reportFile.isEmpty()) {
        const qm::store::SaveResult saved =
            qm::report::saveGapReport(reportFile, report, settings.terms);
        if (!saved) {
            printErrorLine(QStringLiteral("serp-gap: could not save ") + reportFile +
                           QStringLiteral(": ") + saved.errorText());
            return kExitFailure;
        }
    }
    // Without the user's page there is no gap to show.
    return report.ownPage.page.failure.isEmpty() ? kExitOk : kExitFailure;
}

// Registers serp-gap without an engine reader. The trailing "engine" names the option that makes
// quillomat-cli hand the command line to the browser helper, which has a reader.
Command serpGapCommand()
{
    return {QStringLiteral("serp-gap"),
            QStringLiteral("Compare the top results of a search with your page."), false,
            [](const QStringList &arguments) { return runSerpGap(arguments, {}); },
            QStringLiteral("engine")};
}

} // namespace qm::cli
