#include "arguments.h"
#include "command.h"
#include "output.h"
#include "storedcrawls.h"

#include "history/changelist.h"
#include "history/crawlcomparison.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

const QString kName = QStringLiteral("compare");

void printJsonComparison(const history::CrawlComparison &comparison)
{
    QJsonArray changed;
    for (const history::ContentChange &change : comparison.changed) {
        changed.append(QJsonObject{{QStringLiteral("url"), change.url},
                                   {QStringLiteral("name"), change.name},
                                   {QStringLiteral("old"), change.oldContent},
                                   {QStringLiteral("new"), change.newContent}});
    }
    printJson(QJsonDocument(QJsonObject{
        {QStringLiteral("added"), QJsonArray::fromStringList(comparison.added)},
        {QStringLiteral("removed"), QJsonArray::fromStringList(comparison.removed)},
        {QStringLiteral("broken"), QJsonArray::fromStringList(comparison.broken)},
        {QStringLiteral("mended"), QJsonArray::fromStringList(comparison.mended)},
        {QStringLiteral("changed"), changed},
    }));
}

void printTextComparison(const history::CrawlComparison &comparison)
{
    for (const history::ChangeRow &row : history::changeRows(comparison)) {
        QStringList fields = history::changeCells(row);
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
    const history::StoreResult<history::StoredCrawl> a = loadStoredCrawl(kName, store, *older);
    if (!a)
        return exitCodeFor(a.kind());
    const history::StoreResult<history::StoredCrawl> b = loadStoredCrawl(kName, store, *newer);
    if (!b)
        return exitCodeFor(b.kind());

    const history::CrawlComparison comparison = history::compareCrawls(a.value(), b.value());
    if (parser.isSet(json))
        printJsonComparison(comparison);
    else
        printTextComparison(comparison);
    return kExitOk;
}

} // namespace

Command compareCommand()
{
    return {kName, QStringLiteral("Compare two stored crawls page by page."), false, runCompare};
}

} // namespace qm::cli
