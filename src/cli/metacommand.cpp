/*
 * Runs the "meta" command. It reads the time-out and politeness options and refuses an address
 * requestUrlFor rejects before anything is fetched. It then fetches the page once with
 * PageFetcher. When the reply finishes, a success is scanned by MetaTagStore in its Harvest form
 * and the tags are printed, while a failure is reported with its exit code. The result is carried
 * out of the event loop in a local exitCode.
 */
#include "arguments.h"
#include "command.h"
#include "fetchoptions.h"
#include "output.h"
#include "web/metatagstore.h"
#include "web/pagefetcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

// JSON gives each tag's name, content and full tag text. Text mode prints only name and content,
// tab-separated and escaped.
void printTags(const QString &url, const QList<qm::web::MetaEntry> &tags, bool asJson)
{
    if (asJson) {
        QJsonArray array;
        for (const auto &tag : tags) {
            array.append(QJsonObject{{QStringLiteral("name"), tag.name},
                                     {QStringLiteral("content"), tag.content},
                                     {QStringLiteral("tag"), tag.tagText}});
        }
        printJson(QJsonDocument(
            QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("tags"), array}}));
        return;
    }
    for (const auto &tag : tags)
        printLine(escapeControlCharacters(tag.name) + u'\t' + escapeControlCharacters(tag.content));
}

// The address given is refused before anything is fetched (exit 2); a redirect to a scheme
// that is not fetched is a failure of the job (exit 1).
int exitCodeFor(const qm::web::FetchResult &result)
{
    return result.timedOut() ? kExitTimedOut : kExitFailure;
}

void reportFailure(const qm::web::FetchResult &result, qint64 timeoutMs)
{
    // timeoutMs / 1000 drops any fraction: 30'000 ms prints as 30.
    if (result.timedOut()) {
        printErrorLine(QStringLiteral("meta: timed out after %1 s fetching %2")
                           .arg(timeoutMs / 1000)
                           .arg(result.address));
        return;
    }
    // The two-string arg fills %1 and %2 at once, and the next arg fills %3 with the error number.
    printErrorLine(QStringLiteral("meta: could not fetch %1: %2 (error %3)")
                       .arg(result.address, result.errorText)
                       .arg(int(result.errorNumber)));
}

int runMeta(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fetches a page and prints the meta tags a harvest would keep from it, "
                       "its title first: name and content, one tag a line."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The address to fetch."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print JSON: the address and each tag's name, "
                                                 "content and text."));
    // The help text and the default value both come from PageFetcher::kDefaultTimeoutSeconds, so
    // they always agree.
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QStringLiteral("Seconds to wait for the page (default %1; 0 waits without limit).")
            .arg(qm::web::PageFetcher::kDefaultTimeoutSeconds),
        QStringLiteral("seconds"), QString::number(qm::web::PageFetcher::kDefaultTimeoutSeconds));
    parser.addOptions({json, timeout});
    parser.addOptions(fetchOptions());
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("meta")))
        return *exitCode;
    if (parser.positionalArguments().size() != 1) {
        printErrorLine(QStringLiteral("meta: give exactly one address. See --help."));
        return kExitRefused;
    }
    // Options are checked in order, time-out then politeness, and each failure exits with
    // kExitRefused before the address is looked at.
    const auto timeoutMs = readTimeoutOption(parser, QStringLiteral("meta"));
    if (!timeoutMs)
        return kExitRefused;
    const auto politeness = readFetchOptions(parser, QStringLiteral("meta"));
    if (!politeness)
        return kExitRefused;
    const QString url = parser.positionalArguments().constFirst();
    qm::web::FetchError addressError = qm::web::kNoError;
    // The request address is discarded; only the error is used here. The fetch below is given the
    // text as the user typed it.
    qm::web::requestUrlFor(url, &addressError);
    if (addressError != qm::web::kNoError) {
        printErrorLine(
            addressError == qm::web::kUnsupportedScheme
                ? QStringLiteral("meta: only http and https addresses can be fetched: ") + url
                : QStringLiteral("meta: not a web address: ") + url);
        return kExitRefused;
    }

    qm::web::PageFetcher fetcher;
    fetcher.setTimeoutMs(*timeoutMs);
    fetcher.setPoliteness(*politeness);
    int exitCode = kExitOk;
    qm::web::FetchReply *reply = fetcher.fetch(url);
    // The fetcher is the context object, and exitCode and parser are captured by reference. Both
    // hold because exec() runs within this function.
    QObject::connect(
        reply, &qm::web::FetchReply::finished, &fetcher, [&](const qm::web::FetchResult &result) {
            if (result.ok()) {
                qm::web::MetaTagStore store;
                // The page address is passed along with the text, and the Harvest form keeps the
                // tags a harvest would keep.
                store.scanMetaTags(result.text, url, qm::web::MetaTagStore::ScanForm::Harvest);
                printTags(url, store.harvestTags(), parser.isSet(json));
            } else {
                reportFailure(result, *timeoutMs);
                exitCode = exitCodeFor(result);
            }
            QCoreApplication::exit(0);
        });
    // exec() returns 0 only after the exit(0) in the handler. Any other return becomes
    // kExitFailure.
    return QCoreApplication::exec() == 0 ? exitCode : kExitFailure;
}

} // namespace

Command metaCommand()
{
    return {QStringLiteral("meta"),
            QStringLiteral("Print the meta tags of a page, its title as a \"Title\" tag."), false,
            runMeta};
}

} // namespace qm::cli
