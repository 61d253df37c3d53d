/*
 * Implements the compare sub-command. It reads two run numbers, opens the crawl store, loads both
 * stored crawls and diffs them with compareCrawls. When both runs were also audited, compareAudits
 * adds per-page fact changes and issue changes. The result is printed either as one JSON object,
 * with the audit keys merged into the crawl comparison's object, or as tab-separated lines, crawl
 * rows first and audit rows after. Every failure returns its exit code before anything is printed
 * to stdout.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "storedcrawls.h"

#include "history/auditcomparison.h"
#include "history/changelist.h"
#include "history/crawlcomparison.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

const QString kName = QStringLiteral("compare");

// Builds the two audit keys, pageChanges and issueChanges, that printJsonComparison folds into its
// result; each issue change keeps its new and mended pages as JSON arrays.
QJsonObject auditJson(const history::AuditComparison &audit)
{
    QJsonArray pages;
    for (const history::FactChange &change : audit.pages) {
        pages.append(QJsonObject{{QStringLiteral("url"), change.address},
                                 {QStringLiteral("fact"), change.fact},
                                 {QStringLiteral("old"), change.oldValue},
                                 {QStringLiteral("new"), change.newValue}});
    }
    QJsonArray issues;
    for (const history::IssueChange &change : audit.issues) {
        issues.append(QJsonObject{
            {QStringLiteral("id"), change.id},
            {QStringLiteral("new"), QJsonArray::fromStringList(change.newPages)},
            {QStringLiteral("mended"), QJsonArray::fromStringList(change.mendedPages)}});
    }
    return {{QStringLiteral("pageChanges"), pages}, {QStringLiteral("issueChanges"), issues}};
}

// Audited runs: page-changed<TAB>URL<TAB>FACT<TAB>OLD<TAB>NEW, then
// issue-new<TAB>ID<TAB>URL and issue-mended<TAB>ID<TAB>URL.
void printTextAudit(const history::AuditComparison &audit)
{
    for (const history::FactChange &change : audit.pages) {
        QStringList fields{QStringLiteral("page-changed"), change.address, change.fact,
                           change.oldValue, change.newValue};
        for (QString &field : fields)
            field = escapeControlCharacters(field);
        printLine(fields.join(u'\t'));
    }
    for (const history::IssueChange &change : audit.issues) {
        // Prints one line per page, so an issue with three new pages gives three issue-new lines
        // that share the same ID.
        for (const QString &page : change.newPages)
            printLine(QStringLiteral("issue-new\t") + change.id + u'\t' +
                      escapeControlCharacters(page));
        for (const QString &page : change.mendedPages)
            printLine(QStringLiteral("issue-mended\t") + change.id + u'\t' +
                      escapeControlCharacters(page));
    }
}

void printJsonComparison(const history::CrawlComparison &comparison,
                         const std::optional<history::AuditComparison> &audit)
{
    QJsonArray changed;
    for (const history::ContentChange &change : comparison.changed) {
        changed.append(QJsonObject{{QStringLiteral("url"), change.url},
                                   {QStringLiteral("name"), change.name},
                                   {QStringLiteral("old"), change.oldContent},
                                   {QStringLiteral("new"), change.newContent}});
    }
    QJsonObject result{
        {QStringLiteral("added"), QJsonArray::fromStringList(comparison.added)},
        {QStringLiteral("removed"), QJsonArray::fromStringList(comparison.removed)},
        {QStringLiteral("broken"), QJsonArray::fromStringList(comparison.broken)},
        {QStringLiteral("mended"), QJsonArray::fromStringList(comparison.mended)},
        {QStringLiteral("changed"), changed},
    };
    // The merge is by key: pageChanges and issueChanges join added, removed, broken, mended and
    // changed as siblings in one flat object, and none of these names collide.
    if (audit) {
        const QJsonObject added = auditJson(*audit);
        for (auto it = added.begin(); it != added.end(); ++it)
            result.insert(it.key(), it.value());
    }
    printJson(QJsonDocument(result));
}

void printTextComparison(const history::CrawlComparison &comparison)
{
    for (const history::ChangeRow &row : history::changeRows(comparison)) {
        QStringList fields = history::changeCells(row);
        // Rows of any other kind keep only their first two cells, KIND and URL, as the help text
        // shows; changed rows print every cell that changeCells gives.
        if (row.kind != u"changed")
            fields = fields.mid(0, 2);
        for (QString &field : fields)
            field = escapeControlCharacters(field);
        printLine(fields.join(u'\t'));
    }
}

int runCompare(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares two stored crawls page by page: pages added, removed, newly broken and "
        "mended (KIND<TAB>URL), and per tag name the contents that changed "
        "(changed<TAB>URL<TAB>NAME<TAB>OLD<TAB>NEW)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("run-a"), QStringLiteral("The older run."));
    parser.addPositionalArgument(QStringLiteral("run-b"), QStringLiteral("The newer run."));
    const QCommandLineOption db = crawlStoreOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    parser.addOptions({db, json});
    if (const auto exitCode = parseCommandLine(parser, arguments, kName))
        return *exitCode;
    const QStringList positional = parser.positionalArguments();
    std::optional<qint64> older;
    std::optional<qint64> newer;
    // Exactly two positionals are required. With one or three, both numbers stay empty and the
    // refusal below fires; a number that parseRunNumber rejects leaves its side empty as well.
    if (positional.size() == 2) {
        older = parseRunNumber(positional.at(0));
        newer = parseRunNumber(positional.at(1));
    }
    if (!older || !newer) {
        printErrorLine(kName + QStringLiteral(": give two run numbers. See --help."));
        return kExitRefused;
    }
    history::CrawlStore store;
    if (!openCrawlStore(kName, parser.value(db), store))
        return kExitFailure;
    // Each load reports its own failure through exitCodeFor, so a missing older run stops the
    // command before the newer one is read.
    const history::StoreResult<history::StoredCrawl> a = loadStoredCrawl(kName, store, *older);
    if (!a)
        return exitCodeFor(a.kind());
    const history::StoreResult<history::StoredCrawl> b = loadStoredCrawl(kName, store, *newer);
    if (!b)
        return exitCodeFor(b.kind());

    const history::CrawlComparison comparison = history::compareCrawls(a.value(), b.value());
    // Two audited runs add how their pages' facts and issues changed.
    std::optional<history::AuditComparison> audit;
    // AuditStore works over the same opened store. If only one side is audited, the audit
    // comparison is skipped rather than failing, and only the crawl lines are printed.
    history::AuditStore auditStore(store);
    if (auditStore.isAudited(*older) && auditStore.isAudited(*newer)) {
        const auto compared = history::compareAudits(auditStore, *older, *newer);
        // Once both runs are audited, a failed comparison ends the command with kExitFailure
        // instead of printing only the crawl half.
        if (!compared) {
            printErrorLine(kName + QStringLiteral(": cannot compare the audits: ") +
                           compared.errorText());
            return kExitFailure;
        }
        audit = compared.value();
    }
    if (parser.isSet(json)) {
        printJsonComparison(comparison, audit);
    } else {
        printTextComparison(comparison);
        if (audit)
            printTextAudit(*audit);
    }
    return kExitOk;
}

} // namespace

Command compareCommand()
{
    // false marks a command that runs without the browser engine, so run is given here.
    return {kName, QStringLiteral("Compare two stored crawls page by page."), false, runCompare};
}

} // namespace qm::cli
