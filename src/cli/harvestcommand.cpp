/*
 * Runs the "harvest" command. readOptions turns the command line into a HarvestOptions. runHarvest
 * then loads the address with PageLoader and, once it has loaded, hands its elements to
 * FullHarvest. FullHarvest fetches the linked pages through a SpiderRun, and all of them share one
 * HarvestSession. When FullHarvest reports completed, finishHarvest works out the keyword
 * statistics from that session, prints text or JSON, and writes any files asked for. Each outcome
 * sets a local exit code and leaves the event loop, and runHarvest returns that code once exec()
 * ends.
 */
#include "arguments.h"
#include "browser/pageloader.h"
#include "browserruns.h"
#include "command.h"
#include "fetchoptions.h"
#include "harvest/fullharvest.h"
#include "harvest/harvestexport.h"
#include "harvest/harvestsession.h"
#include "harvest/keywordstatistics.h"
#include "harvest/spiderrun.h"
#include "output.h"
#include "store/workbookwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

using qm::harvest::HarvestSession;

// Everything readOptions takes from the command line. The defaults here stay in place for every
// option the user does not give.
struct HarvestOptions
{
    QUrl url;
    // Starts with HarvestSettings' own defaults. readOptions overwrites maxPages, the exclude
    // words and parallelRequests from the options.
    qm::harvest::HarvestSettings settings;
    bool asJson = false;
    QString keywordsFile;
    QString metatagsFile;
    QString statsFile;
    // 60'000 ms is the 60 s the help text gives for the page itself. It changes only when
    // --timeout is set, and then linkTimeoutMs is set to the same value.
    qint64 loadTimeoutMs = 60'000;
    // Unset: the run's own time-out per link.
    std::optional<qint64> linkTimeoutMs;
    qm::web::PolitenessSettings politeness;
};

// Each row becomes a JSON array of strings, so the grid prints as an array of arrays. An empty
// grid, as finishHarvest passes when there are no keywords, gives [].
QJsonArray gridJson(const QList<QStringList> &grid)
{
    QJsonArray rows;
    for (const QStringList &row : grid)
        rows.append(QJsonArray::fromStringList(row));
    return rows;
}

// Prints everything in one object. statsGrid is empty when the harvest found no keywords, because
// finishHarvest then leaves the grid empty and prints no message in JSON mode.
void printHarvestJson(HarvestSession &session, const QList<QStringList> &grid)
{
    QJsonArray metatags;
    for (const auto &row : session.metaTagList().rows()) {
        metatags.append(QJsonObject{{QStringLiteral("name"), row.name},
                                    {QStringLiteral("content"), row.content},
                                    {QStringLiteral("appears"), row.appears}});
    }
    QJsonArray harvestTags;
    for (const auto &tag : session.harvestTags()) {
        harvestTags.append(QJsonObject{{QStringLiteral("name"), tag.name},
                                       {QStringLiteral("content"), tag.content},
                                       {QStringLiteral("url"), tag.pageUrl},
                                       {QStringLiteral("tag"), tag.tagText}});
    }
    QJsonArray keywords;
    for (const auto &row : session.keywordList().rows()) {
        keywords.append(QJsonObject{{QStringLiteral("keyword"), row.keyword},
                                    {QStringLiteral("percent"), row.percent},
                                    {QStringLiteral("appears"), row.appears}});
    }
    // QJsonObject keeps its keys sorted, so the printed order is alphabetical, not the order
    // written here.
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("log"), session.log().text()},
        {QStringLiteral("pagesFetched"), session.pagesFetched()},
        {QStringLiteral("caption"), session.keywordList().caption()},
        {QStringLiteral("metatags"), metatags},
        {QStringLiteral("harvestTags"), harvestTags},
        {QStringLiteral("keywords"), keywords},
        {QStringLiteral("statsGrid"), gridJson(grid)},
    }));
}

// Escapes each cell on its own before joining. The tabs added by the join therefore come after
// escaping and are never escaped themselves.
void printRow(const QStringList &cells)
{
    QStringList escaped;
    for (const QString &cell : cells)
        escaped << escapeControlCharacters(cell);
    printLine(escaped.join(u'\t'));
}

// Prints the log, then the meta tag list, then the keyword list, with an empty line between
// sections. The statistics grid is not printed in text mode.
void printHarvestText(HarvestSession &session)
{
    // The log holds CRLF line ends, so splitting on "\r\n" prints each entry as its own line with
    // no stray carriage return.
    for (const QString &line : session.log().text().split(QStringLiteral("\r\n")))
        printLine(line);
    printLine(QString());
    printLine(QStringLiteral("Titles Process"));
    // Only the first three column titles are printed, to match the three cells (name, content,
    // appears) each row below prints.
    printRow(qm::harvest::MetaTagList::columnTitles().mid(0, 3));
    for (const auto &row : session.metaTagList().rows())
        printRow({row.name, row.content, row.appears});
    printLine(QString());
    printLine(session.keywordList().caption());
    printRow(qm::harvest::KeywordList::columnTitles());
    for (const auto &row : session.keywordList().rows())
        printRow({row.keyword, row.percent, row.appears});
}

// Writes the files asked for; false after reporting the first that could not be written.
bool writeFiles(HarvestSession &session, const HarvestOptions &options,
                const qm::harvest::KeywordStatistics &statistics, const QList<QStringList> &grid)
{
    using qm::harvest::HarvestFileKind;
    // An empty path means the file was not asked for, and that counts as success. Both harvest
    // files are built from the same tally, tags and time text; the kind picks which file is
    // written.
    const auto writeHarvest = [&](const QString &path, HarvestFileKind kind) {
        if (path.isEmpty())
            return true;
        if (qm::harvest::writeHarvestFile(path, kind, session.keywordTally().entries(),
                                          session.harvestTags(), session.nowText()))
            return true;
        printErrorLine(QStringLiteral("harvest: could not write ") + path);
        return false;
    };
    // The || stops early, so when the keywords file fails, the metatags file is not tried at all.
    if (!writeHarvest(options.keywordsFile, HarvestFileKind::Keywords) ||
        !writeHarvest(options.metatagsFile, HarvestFileKind::Metatags))
        return false;
    if (options.statsFile.isEmpty())
        return true;
    // A stats file was asked for but the harvest found no keywords. This fails the run even though
    // the results were already printed.
    if (!statistics.hasKeywords()) {
        printErrorLine(QStringLiteral("harvest: no statistics to save: ") +
                       qm::harvest::KeywordStatistics::noKeywordMessage());
        return false;
    }
    // The result reads as false on failure and carries the error text; on success it gives
    // cutCells.
    const auto saved =
        qm::store::saveGridAsWorkbook(options.statsFile, grid, qm::harvest::keywordDataColumns());
    // Cells that were cut give only a warning, and the save still counts as done.
    if (!saved)
        printErrorLine(QStringLiteral("harvest: could not save ") + options.statsFile + u": " +
                       saved.errorText());
    else if (saved->cutCells > 0)
        printErrorLine(QStringLiteral("harvest: warning: ") + options.statsFile + u": " +
                       qm::store::cutCellsWarning(saved->cutCells));
    return saved.ok();
}

// The statistics the window works out when it opens: the grid, and the totals written back
// into the keyword list. Then everything is printed and the files are written.
int finishHarvest(HarvestSession &session, const HarvestOptions &options)
{
    // Built from the harvest tags, the keyword tally, the pages fetched and the session's locale.
    // Whether it has keywords decides whether a grid exists at all.
    const qm::harvest::KeywordStatistics statistics(session.harvestTags(),
                                                    session.keywordTally().entries(),
                                                    session.pagesFetched(), session.locale());
    QList<QStringList> grid;
    if (statistics.hasKeywords()) {
        grid = statistics.grid();
        // Runs before anything is printed, so both the text and the JSON keyword lists show the
        // totals written back.
        statistics.writeBack(session.keywordList());
    } else if (!options.asJson) {
        // In JSON mode this message is left out, so stdout and stderr carry only the JSON; the
        // empty statsGrid shows the same fact.
        printErrorLine(qm::harvest::KeywordStatistics::noKeywordMessage());
    }
    if (options.asJson)
        printHarvestJson(session, grid);
    else
        printHarvestText(session);
    // Results are printed before any file is written. A file failure therefore still leaves full
    // output on stdout, but the run exits with kExitFailure.
    return writeFiles(session, options, statistics, grid) ? kExitOk : kExitFailure;
}

// Reads the options; false after saying what is wrong with them.
bool readOptions(const QCommandLineParser &parser, HarvestOptions &options)
{
    // Checks run in order and the first problem stops reading. Everything is refused before any
    // page is loaded.
    const QString command = QStringLiteral("harvest");
    if (parser.positionalArguments().size() != 1) {
        printErrorLine(QStringLiteral("harvest: give exactly one address. See --help."));
        return false;
    }
    // fromUserInput accepts a bare host such as "example.com" and makes it an http address.
    options.url = QUrl::fromUserInput(parser.positionalArguments().constFirst());
    if (!options.url.isValid()) {
        printErrorLine(QStringLiteral("harvest: not an address: ") +
                       parser.positionalArguments().constFirst());
        return false;
    }
    // Without --max-pages the settings keep their own maxPages. Note that maxPages is stored as
    // text.
    if (parser.isSet(QStringLiteral("max-pages"))) {
        const auto maxPages =
            readNumberOption(parser, command, QStringLiteral("max-pages"), kMaxPagesRange);
        if (!maxPages)
            return false;
        options.settings.maxPages = QString::number(*maxPages);
    }
    // The clear comes before the --exclude words are added, so words given with
    // --no-default-excludes are kept.
    if (parser.isSet(QStringLiteral("no-default-excludes")))
        options.settings.excludeWords.clear();
    for (const QString &word : parser.values(QStringLiteral("exclude")))
        options.settings.addExcludeWord(word);
    // --parallel has the default "4", so this reads a value even when the option is not given.
    const auto parallel = readParallelOption(parser, command);
    if (!parallel)
        return false;
    options.settings.parallelRequests = *parallel;
    const auto politeness = readFetchOptions(parser, command);
    if (!politeness)
        return false;
    options.politeness = *politeness;
    options.asJson = parser.isSet(QStringLiteral("json"));
    options.keywordsFile = parser.value(QStringLiteral("keywords-file"));
    options.metatagsFile = parser.value(QStringLiteral("metatags-file"));
    options.statsFile = parser.value(QStringLiteral("stats-file"));
    // Checked before the crawl, so a destination that cannot be written is refused before any
    // fetching.
    if (!destinationsWritable(command,
                              {options.keywordsFile, options.metatagsFile, options.statsFile}))
        return false;
    // Read even when --timeout is not given, since its default "60" still has to pass the range
    // check. The value is applied only when the user sets it, so by default the link time-out
    // stays the run's own.
    const auto timeoutMs = readTimeoutOption(parser, command);
    if (!timeoutMs)
        return false;
    if (parser.isSet(QStringLiteral("timeout"))) {
        options.loadTimeoutMs = *timeoutMs;
        options.linkTimeoutMs = *timeoutMs;
    }
    return true;
}

// Sets up the help text and the options. The defaults "4" and "60" are the parser's own default
// values, and fetchOptions adds the same politeness options the other crawling commands have.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Loads a page in the browser engine, fetches the pages it links to and "
                       "harvests their titles, meta tags and keywords, as the tool bar's Run "
                       "does; then works out the keyword statistics. Prints the log, the meta "
                       "tag list and the keyword list."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The results page."));
    parser.addOptions({
        {QStringLiteral("max-pages"), QStringLiteral("Most pages to fetch (default 10)."),
         QStringLiteral("N")},
        {QStringLiteral("exclude"), QStringLiteral("Pass over links containing WORD; repeatable."),
         QStringLiteral("WORD")},
        {QStringLiteral("no-default-excludes"),
         QStringLiteral("Start without the default words (.doc .pdf .xls aol google yahoo).")},
        {QStringLiteral("parallel"), QStringLiteral("Pages fetched at once, 1 to 32 (default 4)."),
         QStringLiteral("N"), QStringLiteral("4")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
        {QStringLiteral("keywords-file"), QStringLiteral("Write the keywords file."),
         QStringLiteral("F")},
        {QStringLiteral("metatags-file"), QStringLiteral("Write the metatags file."),
         QStringLiteral("F")},
        {QStringLiteral("stats-file"), QStringLiteral("Save the statistics grid as .xlsx."),
         QStringLiteral("F")},
        {QStringLiteral("timeout"),
         QStringLiteral("Seconds the page may take to load and be read, and each linked page "
                        "to arrive (default 60 for the page, 30 for each link; 0 waits "
                        "without limit)."),
         QStringLiteral("seconds"), QStringLiteral("60")},
    });
    parser.addOptions(fetchOptions());
}

} // namespace

// Sets up the whole harvest, then runs the event loop until one of the lambdas below calls exit.
// parseCommandLine gives an exit code when the command should end there, such as after --help.
int runHarvest(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("harvest")))
        return *exitCode;
    HarvestOptions options;
    if (!readOptions(parser, options))
        return kExitRefused;

    HarvestSession session;
    // The run and the full harvest share the session. Their time-out and politeness are set before
    // loader.load, which is what starts anything.
    qm::harvest::SpiderRun run(session);
    if (options.linkTimeoutMs)
        run.setFetchTimeoutMs(*options.linkTimeoutMs);
    // The linked pages are fetched politely; the browser's own load of the page is not.
    run.setPoliteness(options.politeness);
    qm::harvest::FullHarvest full(session, run);
    qm::browser::PageLoader loader;
    loader.setTimeoutMs(options.loadTimeoutMs);
    int exitCode = kExitOk;
    // The lambdas capture locals by reference. This holds because exec() runs inside this
    // function, so none of them outlives its frame. The completed text is not used; finishHarvest
    // reads everything from the session.
    QObject::connect(&full, &qm::harvest::FullHarvest::completed, &full, [&](const QString &) {
        exitCode = finishHarvest(session, options);
        QCoreApplication::exit(0);
    });
    QObject::connect(&loader, &qm::browser::PageLoader::loaded, &loader,
                     [&](bool ok, const qm::web::DocumentElements &elements) {
                         // Checked before ok, so a time-out exits with kExitTimedOut and its own
                         // message rather than the general load failure.
                         if (loader.outcome() == qm::browser::PageLoader::Outcome::TimedOut) {
                             printErrorLine(QStringLiteral("harvest: timed out after %1 s "
                                                           "loading %2")
                                                .arg(options.loadTimeoutMs / 1000)
                                                .arg(options.url.toString()));
                             exitCode = kExitTimedOut;
                             QCoreApplication::exit(0);
                             return;
                         }
                         if (!ok) {
                             printErrorLine(QStringLiteral("harvest: could not load ") +
                                            options.url.toString());
                             exitCode = kExitFailure;
                             QCoreApplication::exit(0);
                             return;
                         }
                         // A fresh harvest holds no tags, so no delete question is asked.
                         full.start(elements, options.settings, [] { return false; });
                     });
    loader.load(options.url);
    // exec() returns 0 only after one of these exit(0) calls. Any other return becomes
    // kExitFailure, whatever exitCode holds.
    return QCoreApplication::exec() == 0 ? exitCode : kExitFailure;
}

} // namespace qm::cli
