/*
 * Runs the site and audit commands, which share one crawl path. The command line is read into
 * SiteArguments in one of two ways: from the crawl options, or, with --resume, from a stored run's
 * own address and settings. Any conflicting options or unwritable destination end the command
 * before the crawl starts. runCrawl joins a SiteCrawl to a MetaTagStore, a SiteStorage, a progress
 * line, an optional NDJSON stream and signal handling, and runs the Qt event loop until the
 * crawl's finished signal. It then prints the result as text, JSON, NDJSON or an audit overview
 * and saves any files asked for. The exit code starts from the crawl's outcome and is then
 * adjusted for a stop signal, a reached page limit and the CI gates.
 */
#include "arguments.h"
#include "auditresult.h"
#include "checkoptions.h"
#include "cioutputs.h"
#include "command.h"
#include "fetchoptions.h"
#include "ndjsonstream.h"
#include "output.h"
#include "problemsjson.h"
#include "progressline.h"
#include "reportfile.h"
#include "resumeoptions.h"
#include "rowsfile.h"
#include "scopeoptions.h"
#include "sitecrawlrun.h"
#include "sitemapoptions.h"
#include "siterowstext.h"
#include "sitestorage.h"
#include "stopsignals.h"

#include "history/auditworkbook.h"
#include "history/runsettings.h"
#include "site/sitecrawl.h"
#include "site/siteproblem.h"
#include "web/fetchresult.h"
#include "web/metatagstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace qm::cli {

namespace {

using qm::site::SiteCrawl;
using qm::site::SiteRow;
using qm::site::SiteRows;

// Holds everything runCrawl needs from the command line. options and siteUrl are filled either by
// readCrawlShape or, when resuming, by readResume.
struct SiteArguments
{
    // Comes from the single positional argument, or, when resuming, from the stored run's address.
    QString siteUrl;
    bool json = false;
    QString outFile;
    // Stays empty when --db is not given; SiteStorage receives it either way.
    QString dbFile;
    // Accepted only together with --db, because the rows then live only in the store.
    bool noRows = false;
    bool auditCommand = false; // `audit`: the overview in place of the rows
    bool quiet = false;        // no progress line
    QString reportFile;        // `audit --report`
    CiOutputs ci;
    SitemapArguments sitemaps;
    qm::site::SiteCrawlOptions options;
    qm::web::PolitenessSettings politeness;
    // 0 means a fresh crawl; runCrawl tests this value to choose between resume and begin.
    qint64 resumeRun = 0; // --resume: the stored run to go on with
};

// What the crawl takes and how it fetches, from the command line (not when resuming).
std::optional<int> readCrawlShape(const QCommandLineParser &parser, const QString &name,
                                  SiteArguments *parsed)
{
    // Returns nullopt when every option was valid, or an exit code once a message has been
    // printed.
    const auto parallelCount = readParallelOption(parser, name);
    if (!parallelCount)
        return kExitRefused;
    const auto timeoutMs = readTimeoutOption(parser, name);
    if (!timeoutMs)
        return kExitRefused;
    // The page limit is set only when --max-pages is given, so the default in options is kept
    // otherwise.
    if (parser.isSet(QStringLiteral("max-pages"))) {
        const auto limit =
            readNumberOption(parser, name, QStringLiteral("max-pages"), kMaxPagesRange);
        if (!limit)
            return kExitRefused;
        parsed->options.maxPages = int(*limit);
    }
    // The audit command always crawls in standard mode. site does so only with --standard, which
    // is the only command that offers the option.
    parsed->options.mode = parsed->auditCommand || parser.isSet(QStringLiteral("standard"))
                               ? qm::site::LinkMode::Standard
                               : qm::site::LinkMode::Classic;
    // Scope options are rejected in classic mode, before their values are read.
    if (parsed->options.mode != qm::site::LinkMode::Standard && anyScopeOption(parser)) {
        printErrorLine(name + QStringLiteral(": --depth, --include, --exclude, --subdomains, "
                                             "--header, --cookie and --auth need --standard."));
        return kExitRefused;
    }
    if (!readScopeOptions(parser, name, &parsed->options))
        return kExitRefused;
    if (!readCheckOptions(parser, name, parsed->options))
        return kExitRefused;
    parsed->options.render = parser.isSet(QStringLiteral("render"));
    // Checked after the mode is known, because --render is valid only in standard mode.
    if (parsed->options.render && parsed->options.mode != qm::site::LinkMode::Standard) {
        printErrorLine(name + QStringLiteral(": --render needs --standard."));
        return kExitRefused;
    }
    parsed->options.parallelRequests = *parallelCount;
    // The millisecond timeout is truncated to whole seconds; for example, 30000 gives 30 and 1500
    // gives 1.
    parsed->options.timeoutSeconds = int(*timeoutMs / 1000);
    // parseArguments has already checked that exactly one positional argument exists when not
    // resuming.
    parsed->siteUrl = parser.positionalArguments().constFirst();
    return std::nullopt;
}

// --resume: the stored run's own settings.
std::optional<int> readResume(const QCommandLineParser &parser, const QString &name,
                              SiteArguments *parsed)
{
    // The run is looked up in the store named by --db. The crawl-shape options on the command line
    // are not read, so the run goes on with its stored settings.
    const auto request = readResumeOptions(parser, name, parser.value(QStringLiteral("db")));
    if (!request)
        return kExitRefused;
    parsed->resumeRun = request->run;
    parsed->siteUrl = request->address;
    // The options are replaced whole, including the mode and the audit flag that parseArguments
    // tests afterwards.
    parsed->options = request->options;
    return std::nullopt;
}

// Reads the command line; returns the exit code (after saying why) when the command ends here.
std::optional<int> parseArguments(const QStringList &arguments, SiteArguments *parsed)
{
    // The name chosen here begins every error message, so that each message names the command that
    // was typed.
    const QString name = parsed->auditCommand ? QStringLiteral("audit") : QStringLiteral("site");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        parsed->auditCommand
            ? QStringLiteral("Crawls a site four levels deep from URL as a browser reads links "
                             "and prints an audit: pages by status, indexability and depth, "
                             "then each issue with its pages. --json prints the pages, links "
                             "and issues; --out saves a workbook of pages, issues, links and meta "
                             "tags (a .csv name: the pages table).")
            : QStringLiteral(
                  "Crawls a site four levels deep from URL and lists every meta tag of every "
                  "page (Name, Content, Url, tab-separated; a separator row before levels 2 to "
                  "4), then the broken links. Messages go to standard error."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The site's address."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("Also save the result list: a workbook (.xlsx), or CSV with a heading "
                       "row when the name ends in .csv."),
        QStringLiteral("file.xlsx|file.csv"));
    const QCommandLineOption standard(
        QStringLiteral("standard"),
        QStringLiteral("Read links as a browser does: each page once under its final address, "
                       "broken = failed or status 400 and more."));
    const QCommandLineOption maxPages(
        QStringLiteral("max-pages"),
        QStringLiteral("Stop once this many pages are listed (default: no limit)."),
        QStringLiteral("n"));
    const QCommandLineOption parallel(QStringLiteral("parallel"),
                                      QStringLiteral("Pages fetched at once, 1 to 32 (default 4)."),
                                      QStringLiteral("n"), QStringLiteral("4"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to wait for each page (default 30)."),
                                     QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("Store the run in this crawl store: a file, or "
                                               "postgresql://user@host:port/dbname (the "
                                               "password from ~/.pgpass)."),
                                QStringLiteral("store"));
    const QCommandLineOption noRows(
        QStringLiteral("no-rows"),
        QStringLiteral("With --db: keep the rows only in the store, not in memory "
                       "(the JSON result's rows stay empty)."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("No progress line on a terminal."));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("Run the pages' scripts: read each HTML page as the browser engine shows "
                       "it (needs --standard with site), and name what the scripts changed."));
    parser.addOptions(
        {json, out, parallel, timeout, db, noRows, maxPages, quiet, render, resumeOption()});
    parser.addOptions(ciOptions());
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Also save the audit as an HTML report."),
                                    QStringLiteral("file.html"));
    // site offers --standard, and audit offers --report instead, since audit is always in standard
    // mode.
    if (!parsed->auditCommand)
        parser.addOption(standard);
    else
        parser.addOption(report);
    parser.addOptions(fetchOptions());
    parser.addOptions(checkOptions());
    parser.addOptions(sitemapOptions());
    parser.addOptions(scopeOptions());
    if (const auto exitCode = parseCommandLine(parser, arguments, name))
        return exitCode;
    const bool resuming = isResuming(parser);
    // A fresh crawl needs exactly one address, and a resumed one takes none.
    if (parser.positionalArguments().size() != (resuming ? 0 : 1)) {
        printErrorLine(name + (resuming
                                   ? QStringLiteral(": --resume takes no address: the run "
                                                    "goes on from its own. See --help.")
                                   : QStringLiteral(": give exactly one address. See --help.")));
        return kExitRefused;
    }
    // Fetch politeness is always read from the command line, even when a run is resumed.
    const auto politeness = readFetchOptions(parser, name);
    if (!politeness)
        return kExitRefused;
    parsed->politeness = *politeness;
    // Both branches fill siteUrl and options, and the checks below depend on them.
    if (const auto exitCode =
            resuming ? readResume(parser, name, parsed) : readCrawlShape(parser, name, parsed))
        return exitCode;
    parsed->json = parser.isSet(json);
    parsed->outFile = parser.value(out);
    parsed->dbFile = parser.value(db);
    parsed->noRows = parser.isSet(noRows);
    parsed->quiet = parser.isSet(quiet);
    if (parsed->auditCommand)
        parsed->reportFile = parser.value(report);
    const auto ci = readCiOptions(parser, name);
    if (!ci)
        return kExitRefused;
    parsed->ci = *ci;
    const auto sitemaps = readSitemapOptions(parser, name);
    if (!sitemaps)
        return kExitRefused;
    parsed->sitemaps = *sitemaps;
    // When resuming, the stored sitemap settings are kept. The sitemap arguments are still used
    // for the output file and for needsAudit.
    if (!resuming)
        parsed->options.sitemaps = sitemaps->settings;
    // This check uses options.mode, which on resume is the stored run's mode.
    if (sitemaps->needsAudit() && parsed->options.mode != qm::site::LinkMode::Standard) {
        printErrorLine(name + QStringLiteral(": the sitemap options need --standard."));
        return kExitRefused;
    }
    if (parsed->ci.any() && parsed->options.mode != qm::site::LinkMode::Standard) {
        printErrorLine(name + QStringLiteral(": --fail-on, --junit and --ndjson need --standard."));
        return kExitRefused;
    }
    if (parsed->ci.ndjson && parsed->json) {
        printErrorLine(name + QStringLiteral(": give --json or --ndjson, not both."));
        return kExitRefused;
    }
    // Without a store, rows kept out of memory would be lost.
    if (parsed->noRows && parsed->dbFile.isEmpty()) {
        printErrorLine(name + QStringLiteral(": --no-rows needs --db."));
        return kExitRefused;
    }
    // The standard mode's JSON result carries the audit; the audit command always does. A
    // continued run is audited as it began.
    if (!resuming) {
        // The audit is on for the audit command, for any CI output, for sitemap options that need
        // it, or for JSON in standard mode. For example, "site --standard --json" is audited, and
        // "site --json" in classic mode is not.
        parsed->options.audit =
            parsed->auditCommand || parsed->ci.any() || parsed->sitemaps.needsAudit() ||
            (parsed->json && parsed->options.mode == qm::site::LinkMode::Standard);
    } else if ((parsed->auditCommand || parsed->ci.any()) && !parsed->options.audit) {
        printErrorLine(name + QStringLiteral(": run %1 is not audited: continue it with "
                                             "site --resume, without --fail-on, --junit or "
                                             "--ndjson.")
                                  .arg(parsed->resumeRun));
        return kExitRefused;
    }
    // A bad destination is found now, not after the whole crawl.
    if (!destinationsWritable(name, {parsed->outFile, parsed->ci.junitFile, parsed->reportFile,
                                     parsed->sitemaps.outFile}))
        return kExitRefused;
    return std::nullopt;
}

// problem: STATUS URL (REASON) found on URL
QString problemLine(const qm::site::SiteProblem &problem)
{
    // The status is printed as a number, and both addresses are escaped. " found on" is left out
    // when foundOn is empty.
    QString line = QStringLiteral("problem: %1 %2 (%3)")
                       .arg(QString::number(problem.status), escapeControlCharacters(problem.url),
                            problem.reason);
    if (!problem.foundOn.isEmpty())
        line += QStringLiteral(" found on ") + escapeControlCharacters(problem.foundOn);
    return line;
}

// Prints one JSON object. The key "checks" appears only when the options ask for link checks,
// "settings" only in standard mode, and the audit only when the run was audited and stored.
void printJsonResult(const SiteCrawl &crawl, const QStringList &messages, SiteStorage &storage)
{
    QJsonObject result{
        {QStringLiteral("mode"), crawl.mode()},
        {QStringLiteral("rows"), siteRowsJson(crawl.rows())},
        {QStringLiteral("broken"), QJsonArray::fromStringList(crawl.brokenLinks())},
        {QStringLiteral("problems"), problemsJson(crawl.problems())},
        {QStringLiteral("messages"), QJsonArray::fromStringList(messages)},
        {QStringLiteral("stopped"), crawl.outcome() == SiteCrawl::Outcome::Stopped},
        {QStringLiteral("fetches"), crawl.fetchCount()},
    };
    if (crawl.options().checks())
        result.insert(QStringLiteral("checks"), checkedLinksJson(crawl.checkedLinks()));
    // What the run was asked to take and send, without secrets, so that it can be repeated.
    if (crawl.options().mode == qm::site::LinkMode::Standard)
        result.insert(QStringLiteral("settings"), history::runSettings(crawl.options()));
    storage.addTo(result);
    // A run id of 0 means no run was stored, so there is no audit to read.
    if (crawl.options().audit && storage.runId() != 0) {
        history::AuditStore audit(storage.store());
        addAuditTo(result, audit, storage.runId(), qm::audit::AuditThresholds());
    }
    printJson(QJsonDocument(result));
}

// A command ended by SIGINT or SIGTERM exits as shells report such an end.
constexpr int kExitInterrupted = 130;

// The problem that ended the run as "Site URL does not exist": the page named last, when its
// fetch failed. A start page without links ends the run with no such problem.
const qm::site::SiteProblem *endingFailure(const SiteCrawl &crawl)
{
    // Gives null unless the run ended as SiteNotFound with at least one problem recorded; only the
    // last problem is examined.
    if (crawl.outcome() != SiteCrawl::Outcome::SiteNotFound || crawl.problems().isEmpty())
        return nullptr;
    // A page that arrived and answered 400 or more is named by its status alone.
    const qm::site::SiteProblem &last = crawl.problems().constLast();
    // kHttpErrorStatus marks a page that answered with an error status, which does not count as a
    // fetch failure here.
    return last.error != qm::web::kHttpErrorStatus ? &last : nullptr;
}

// Tests the problem's error code with the web layer's time-out check.
bool isTimeOut(const qm::site::SiteProblem &problem)
{
    return qm::web::isTimeOut(problem.error);
}

// The site could not be crawled: a page it needed timed out (3) or failed (1); a start page
// without links is a failed job too. Only an empty address is refused input.
int exitCodeFor(const SiteCrawl &crawl)
{
    // For example, SiteNotFound whose last problem timed out gives kExitTimedOut. Stopped and any
    // other outcome fall to failure, which runCrawl may later override.
    switch (crawl.outcome()) {
    case SiteCrawl::Outcome::Finished:
        return kExitOk;
    case SiteCrawl::Outcome::NoAddress:
        return kExitRefused;
    case SiteCrawl::Outcome::SiteNotFound: {
        const qm::site::SiteProblem *failure = endingFailure(crawl);
        return failure && isTimeOut(*failure) ? kExitTimedOut : kExitFailure;
    }
    default:
        return kExitFailure;
    }
}

// Names the fetch that ended the run, beside the window's own message.
void reportEndingFailure(const SiteCrawl &crawl, qint64 timeoutSeconds)
{
    // Prints nothing when no failed fetch ended the run. A time-out is named with the configured
    // seconds, and any other failure with its reason.
    const qm::site::SiteProblem *failure = endingFailure(crawl);
    if (!failure)
        return;
    if (isTimeOut(*failure)) {
        printErrorLine(QStringLiteral("site: timed out after %1 s fetching %2")
                           .arg(timeoutSeconds)
                           .arg(failure->url));
        return;
    }
    printErrorLine(
        QStringLiteral("site: could not fetch %1: %2").arg(failure->url, failure->reason));
}

} // namespace

// renderer may be null; both command factories below pass nullptr, so --render is refused unless a
// caller supplies one.
int runCrawl(const QStringList &arguments, bool auditCommand, qm::web::PageRenderer *renderer)
{
    SiteArguments parsed;
    parsed.auditCommand = auditCommand;
    if (const auto exitCode = parseArguments(arguments, &parsed))
        return *exitCode;
    // Checked before the store is opened, so a missing renderer leaves nothing stored.
    if (parsed.options.render && !renderer) {
        printErrorLine(QStringLiteral("--render needs the browser engine's helper program"));
        return kExitFailure;
    }

    // The crawl is built with the store, and the store is declared first, so C++ destroys it after
    // the crawl.
    qm::web::MetaTagStore store;
    SiteCrawl crawl(store);
    SiteStorage storage(parsed.dbFile, crawl, parsed.options.audit);
    std::optional<qm::site::ResumePoint> resumed;
    // If the stored run cannot be resumed, the command ends as a failure before any signal is
    // connected.
    if (parsed.resumeRun != 0) {
        resumed = storage.resume(parsed.resumeRun);
        if (!resumed)
            return kExitFailure;
    } else {
        storage.begin(parsed.siteUrl, parsed.options);
    }
    // Rows stay in memory unless the store holds them; the audit command shows none.
    parsed.options.keepRows = !((parsed.noRows || auditCommand) && storage.isUsable());
    // The options are applied after keepRows has been settled, so the crawl sees the final value.
    crawl.setOptions(parsed.options);
    crawl.setPoliteness(parsed.politeness);
    crawl.setRenderer(renderer);
    QStringList messages;
    // The progress line is drawn only when standard error is a terminal and --quiet is absent.
    ProgressLine progress(crawl, stderrIsTerminal() && !parsed.quiet);
    std::optional<NdjsonStream> ndjson;
    if (parsed.ci.ndjson)
        ndjson.emplace(crawl);
    const bool machineOutput = parsed.json || parsed.ci.ndjson;
    // Rows are printed as they arrive only for plain site output; JSON, NDJSON and audit print
    // their result after the crawl.
    if (!machineOutput && !auditCommand) {
        QObject::connect(&crawl, &SiteCrawl::rowsAdded, &crawl, [](const SiteRows &rows) {
            for (const SiteRow &row : rows)
                printLine(siteRowLine(row));
        });
    }
    // Messages always go to standard error and are also collected for the JSON and NDJSON results.
    // The progress line is cleared first, so the message does not share its line.
    QObject::connect(&crawl, &SiteCrawl::message, &crawl,
                     [&](const QString &text, SiteCrawl::MessageKind) {
                         progress.clear();
                         printErrorLine(text);
                         messages.append(text);
                     });
    if (!machineOutput) {
        // Problems and blocked checks are printed as they happen only in human output, because
        // machine output carries them in its result.
        QObject::connect(&crawl, &SiteCrawl::problemsAdded, &crawl,
                         [&](const qm::site::SiteProblems &problems) {
                             progress.clear();
                             for (const qm::site::SiteProblem &problem : problems)
                                 printErrorLine(problemLine(problem));
                         });
        QObject::connect(&crawl, &SiteCrawl::checksAdded, &crawl,
                         [&](const qm::site::CheckedLinks &links) {
                             progress.clear();
                             for (const qm::site::CheckedLink &link : links) {
                                 if (link.outcome == qm::site::CheckOutcome::Blocked)
                                     printErrorLine(blockedLine(link));
                             }
                         });
    }
    // The crawl's finished signal exits the event loop, and the stop handler below also leads to
    // it.
    QObject::connect(&crawl, &SiteCrawl::finished, &crawl, [] { QCoreApplication::exit(0); });
    // Ctrl+C or a polite kill ends the crawl as the Stop button does; the result still comes.
    StopSignals stopSignals;
    // The signal is recorded in storage before the crawl is stopped, so the stored run notes why
    // it ended.
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &crawl, [&] {
        storage.noteStopSignal(stopSignals.lastSignal());
        crawl.stop();
    });
    if (!resumed)
        crawl.start(parsed.siteUrl);
    else if (!crawl.resume(parsed.siteUrl, *resumed))
        return kExitFailure; // refused before: the run was checked
    // The result of exec is not used; the crawl's outcome decides the exit code.
    QCoreApplication::exec();
    // The progress line is finished before any final output is written, so it does not mix with
    // that output.
    progress.finish();
    reportEndingFailure(crawl, parsed.options.timeoutSeconds);

    const QString name = auditCommand ? QStringLiteral("audit") : QStringLiteral("site");
    QList<qm::audit::SiteIssue> issues;
    bool issuesRead = true; // a CI gate that could not read them must not pass
    // Issues are read from the store only when a CI output needs them, and a failure to read them
    // is named here.
    if (parsed.ci.any()) {
        history::AuditStore audit(storage.store());
        const history::StoreResult<QList<qm::audit::SiteIssue>> found =
            audit.issues(storage.runId());
        issuesRead = found.ok();
        if (found)
            issues = found.value();
        else
            printErrorLine(name + QStringLiteral(": the issues could not be read: ") +
                           found.errorText());
    }
    // Only one result form is printed, chosen in this order: NDJSON, JSON, audit overview, plain
    // broken links.
    if (ndjson) {
        QJsonObject summary{
            {QStringLiteral("stopped"), crawl.outcome() == SiteCrawl::Outcome::Stopped},
            {QStringLiteral("fetches"), crawl.fetchCount()},
            {QStringLiteral("messages"), QJsonArray::fromStringList(messages)}};
        storage.addTo(summary);
        ndjson->finish(summary, issues);
    } else if (parsed.json) {
        printJsonResult(crawl, messages, storage);
    } else if (auditCommand) {
        history::AuditStore audit(storage.store());
        for (const QString &line :
             auditOverview(audit, storage.runId(), qm::audit::AuditThresholds()))
            printLine(escapeControlCharacters(line));
    } else {
        printLine(QStringLiteral("Broken Links:"));
        for (const QString &address : crawl.brokenLinks())
            printLine(escapeControlCharacters(address));
    }
    // The printed result leaves standard output before the file saves, whose errors go to standard
    // error.
    std::fflush(stdout);
    // audit --out saves a workbook built from the stored run. site --out saves the rows from
    // memory, or from the store when keepRows is false.
    if (auditCommand && !parsed.outFile.isEmpty()) {
        const qm::store::SaveResult saved =
            history::saveAuditWorkbook(parsed.outFile, storage.store(), storage.runId());
        if (!saved) {
            printErrorLine(QStringLiteral("audit: could not save ") + parsed.outFile +
                           QStringLiteral(": ") + saved.errorText());
            return kExitFailure;
        }
    } else if (!parsed.outFile.isEmpty()) {
        const bool saved =
            parsed.options.keepRows
                ? saveRowsFile(QStringLiteral("site"), parsed.outFile, crawl.rows())
                : saveRowsFile(QStringLiteral("site"), parsed.outFile, storage.storedRows());
        if (!saved)
            return kExitFailure;
    }
    // reportFile is set only by the audit command; a failed save ends the command as a failure.
    if (!parsed.reportFile.isEmpty() &&
        !saveReportFile(name, parsed.reportFile, storage.store(), storage.runId()))
        return kExitFailure;
    if (!parsed.sitemaps.outFile.isEmpty() &&
        !saveSitemapOut(name, parsed.sitemaps.outFile, parsed.siteUrl, storage.store(),
                        storage.runId()))
        return kExitFailure;
    // A stop signal gives 130 whatever the outcome. Otherwise, reaching the page limit counts as
    // success; for example, --max-pages 50 with 50 pages listed gives 0.
    int exitCode = exitCodeFor(crawl);
    if (stopSignals.received())
        exitCode = kExitInterrupted;
    else if (parsed.options.maxPages > 0 && crawl.pagesListed() >= parsed.options.maxPages)
        exitCode = kExitOk;
    // Without a CI gate, the exit code stands as it is.
    if (!parsed.ci.needIssues())
        return exitCode;
    // Issues that could not be read turn a success into a failure, so the gate cannot pass unread.
    if (!issuesRead && exitCode == kExitOk)
        exitCode = kExitFailure;
    // finishCiOutputs writes the CI outputs and decides the final code from the issues and the
    // code so far.
    return finishCiOutputs(parsed.ci, name, parsed.siteUrl, issues, exitCode);
}

// Registers site without a renderer. The trailing "render" names the option that, like serp-gap's
// "engine", sends the command line to the browser helper.
Command siteCommand()
{
    return {QStringLiteral("site"),
            QStringLiteral("Crawl a site four levels deep: its meta tags and broken links."), false,
            [](const QStringList &arguments) { return runCrawl(arguments, false, nullptr); },
            QStringLiteral("render")};
}

// Registers audit in the same way, and runCrawl receives true so that it audits and prints the
// overview.
Command auditCommand()
{
    return {QStringLiteral("audit"),
            QStringLiteral("Audit a site: each page's facts and the issues over the site."), false,
            [](const QStringList &arguments) { return runCrawl(arguments, true, nullptr); },
            QStringLiteral("render")};
}

} // namespace qm::cli
