/*
 * Implements the serp command. It reads the phrase, terms, ranges and fetching options, checks
 * them and the output files, then runs a SerpRun on a browser-backed results source inside the Qt
 * event loop. When the run's finished signal ends the loop, it prints the resume grid as
 * tab-separated text or all grids as JSON, and saves any grids asked for as workbooks. It exits
 * with success only when the files were saved and the run produced data.
 */
#include "arguments.h"
#include "browserresultssource.h"
#include "browserruns.h"
#include "command.h"
#include "output.h"
#include "serp/runinput.h"
#include "serp/searchengines.h"
#include "serp/serprun.h"
#include "serp/workbookcolumns.h"
#include "store/workbookwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

// Each grid row becomes a JSON array of its cell texts, in row order.
QJsonArray rowsJson(const serp::GridRows &rows)
{
    QJsonArray array;
    for (const serp::GridRow &row : rows)
        array.append(QJsonArray::fromStringList(row.cells));
    return array;
}

void printResult(const serp::SerpRun &run, bool asJson)
{
    if (!asJson) {
        // Text output holds only the resume grid; cells are escaped so each row stays on one line
        // and its tabs mark only the column breaks.
        for (const serp::GridRow &row : run.grid(serp::SerpGrid::Resume)) {
            QStringList cells;
            for (const QString &cell : row.cells)
                cells.append(escapeControlCharacters(cell));
            printLine(cells.join(u'\t'));
        }
        return;
    }
    QJsonArray messages;
    for (const serp::SerpMessage &message : run.messagesShown())
        messages.append(message.text);
    // The JSON holds three grids, the messages shown and the run's caption, in one indented
    // document.
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("resultset"), rowsJson(run.grid(serp::SerpGrid::ResultSet))},
        {QStringLiteral("words"), rowsJson(run.grid(serp::SerpGrid::Words))},
        {QStringLiteral("resume"), rowsJson(run.grid(serp::SerpGrid::Resume))},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("caption"), run.caption()},
    }));
}

// Saves a grid as the result windows' Save As does; false (with the reason on stderr) on failure.
bool saveGrid(const QString &path, const serp::SerpRun &run, serp::SerpGrid grid)
{
    // No path means the grid was not asked for, which counts as saved.
    if (path.isEmpty())
        return true;
    const store::SaveResult saved = store::saveGridAsWorkbook(path, serp::gridTexts(run.grid(grid)),
                                                              serp::workbookColumns(grid));
    if (!saved)
        printErrorLine(QStringLiteral("Error to save. ") + path + QStringLiteral(": ") +
                       saved.errorText());
    else if (saved->cutCells > 0)
        printErrorLine(QStringLiteral("serp: warning: ") + path + QStringLiteral(": ") +
                       store::cutCellsWarning(saved->cutCells));
    // A save that cut cells still counts as saved; only the warning is printed.
    return bool(saved);
}

// Ranges are written FROM-TO and read as the window's range boxes read them.
std::optional<QString> readRanges(const QStringList &texts, QList<serp::SerpRange> &ranges)
{
    for (const QString &text : texts) {
        // Each range is split at '-', so "0-1" gives from 0 to 1; any other number of parts, such
        // as "3" or "1-2-3", is refused with the typing message.
        const QStringList parts = text.split(u'-');
        const serp::AddRangeOutcome outcome =
            parts.size() == 2 ? serp::addRange(parts.at(0), parts.at(1))
                              : serp::AddRangeOutcome{std::nullopt, serp::messages::kRangeTyping};
        // The first refused range stops the reading and its message is returned, and the caller
        // then refuses the command.
        if (!outcome.range)
            return outcome.error;
        ranges.append(*outcome.range);
    }
    // No message means every range was read.
    return std::nullopt;
}

} // namespace

// Returns the process exit code: kExitRefused for bad input before any request is made, and
// kExitFailure when the loop fails, a save fails or the run yields nothing.
int runSerp(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Searches a phrase on a results site, counts terms in the result addresses and pages "
        "per range of results pages, and prints the resume grid as tab-separated rows."));
    parser.addHelpOption();
    const QCommandLineOption phrase(QStringLiteral("phrase"), QStringLiteral("The search phrase."),
                                    QStringLiteral("text"));
    const QCommandLineOption term(QStringLiteral("term"),
                                  QStringLiteral("A word or phrase to count (repeatable)."),
                                  QStringLiteral("text"));
    const QCommandLineOption range(QStringLiteral("range"),
                                   QStringLiteral("Results pages FROM-TO, 0-1 being the first ten "
                                                  "results (repeatable)."),
                                   QStringLiteral("from-to"));
    const QCommandLineOption engine(QStringLiteral("engine"),
                                    QStringLiteral("Results site 0-4: Google.com, Google.co.uk, "
                                                   "Google.es, Google.com.mx, Google.com.ar."),
                                    QStringLiteral("index"), QStringLiteral("0"));
    const QCommandLineOption engineBase(
        QStringLiteral("engine-base"),
        QStringLiteral("Base address that replaces the site's (also QUILLOMAT_SERP_BASE)."),
        QStringLiteral("url"));
    const QCommandLineOption caseSensitive(QStringLiteral("case-sensitive"),
                                           QStringLiteral("Count with letter case."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to wait for a result page, 0 to 86400 "
                                                    "(default 10; 0 counts as 1)."),
                                     QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption parallel(QStringLiteral("parallel"),
                                      QStringLiteral("Result pages fetched at a time, 1 to 32 "
                                                     "(default 4)."),
                                      QStringLiteral("n"), QStringLiteral("4"));
    const QCommandLineOption pace(
        QStringLiteral("pace"),
        QStringLiteral("Seconds between two requests for results pages (default 10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    const QCommandLineOption resumeFile(QStringLiteral("resume-file"),
                                        QStringLiteral("Save the resume grid as a workbook."),
                                        QStringLiteral("file.xlsx"));
    const QCommandLineOption resultSetFile(
        QStringLiteral("resultset-file"), QStringLiteral("Save the result set grid as a workbook."),
        QStringLiteral("file.xlsx"));
    parser.addOptions({phrase, term, range, engine, engineBase, caseSensitive, timeout, parallel,
                       pace, json, resumeFile, resultSetFile});
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("serp")))
        return *exitCode;
    // All three numbers are read before the check, so an earlier failure does not stop the later
    // ones from being read.
    const auto timeoutMs = readTimeoutOption(parser, QStringLiteral("serp"));
    const auto parallelCount = readParallelOption(parser, QStringLiteral("serp"));
    const auto paceSeconds =
        readNumberOption(parser, QStringLiteral("serp"), QStringLiteral("pace"), {0, 3600});
    if (!timeoutMs || !parallelCount || !paceSeconds)
        return kExitRefused;
    // Output files are checked before any search, so a bad path fails before the run makes any
    // request.
    if (!destinationsWritable(QStringLiteral("serp"),
                              {parser.value(resumeFile), parser.value(resultSetFile)}))
        return kExitRefused;

    serp::SerpRunSettings settings;
    settings.input.phrase = parser.value(phrase);
    settings.input.terms = parser.values(term);
    settings.input.caseSensitive = parser.isSet(caseSensitive);
    bool engineOk = false;
    // toInt fails on text that is not a number, such as "x"; isEngineIndex then checks that the
    // number names one of the engines.
    settings.input.engineIndex = parser.value(engine).toInt(&engineOk);
    if (!engineOk || !serp::isEngineIndex(settings.input.engineIndex)) {
        printErrorLine(QStringLiteral("serp: --engine takes 0 to 4."));
        return kExitRefused;
    }
    if (const auto refusal = readRanges(parser.values(range), settings.input.ranges)) {
        printErrorLine(*refusal);
        return kExitRefused;
    }
    // validateRun checks the input as a whole, after the ranges have been read into it.
    if (const auto checked = serp::validateRun(settings.input); !checked) {
        printErrorLine(checked.errorText());
        return kExitRefused;
    }
    settings.baseOverride = parser.value(engineBase);
    // A result page is always given at least a second.
    settings.timeoutSeconds = std::max<qint64>(1, *timeoutMs / 1000);
    settings.parallel = *parallelCount;
    settings.resultsPageTimeoutMs = 0; // the offscreen loader bounds each results page itself
    // A pace of 10 s gives 10000 ms between requests for results pages.
    settings.resultsPagePaceMs = *paceSeconds * 1000;
    // A nonzero pace is announced on stderr before the run starts.
    if (*paceSeconds > 0)
        printErrorLine(
            QStringLiteral("serp: results pages are asked for one every %1 s").arg(*paceSeconds));

    // The source gets at least 60000 ms: a 10 s timeout still gives it a minute, while 120 s gives
    // 120000 ms.
    BrowserResultsSource source(std::max<qint64>(60'000, *timeoutMs));
    serp::SerpRun run(&source);
    // With --json, messages are not written to stderr here; the JSON output lists the messages
    // shown instead.
    if (!parser.isSet(json)) {
        QObject::connect(&run, &serp::SerpRun::message, &run, [](const serp::SerpMessage &message) {
            printErrorLine(escapeControlCharacters(message.text));
        });
    }
    // Ending the event loop with 0 on finished is what lets exec return; any other exit code
    // counts as failure.
    QObject::connect(&run, &serp::SerpRun::finished, &run, [] { QCoreApplication::exit(0); });
    run.start(settings);
    if (QCoreApplication::exec() != 0)
        return kExitFailure;
    // A Run stopped by an engine's check has no data to show: only its message, on stderr.
    if (parser.isSet(json) || !run.stoppedByCheckPage())
        printResult(run, parser.isSet(json));
    // The bitwise & runs both saves even when the first one fails, so each file's error is
    // reported.
    const bool saved = saveGrid(parser.value(resumeFile), run, serp::SerpGrid::Resume) &
                       saveGrid(parser.value(resultSetFile), run, serp::SerpGrid::ResultSet);
    // Every range stopped by its search, or an engine's check stopped the Run: a failure.
    const bool analysed = run.grid(serp::SerpGrid::Resume).size() > 1 && !run.stoppedByCheckPage();
    // Both must hold: the files were saved, and the resume grid has more than one row.
    return saved && analysed ? kExitOk : kExitFailure;
}

} // namespace qm::cli
