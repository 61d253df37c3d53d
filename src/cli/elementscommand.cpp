/*
 * Implements elements, which loads one address through PageLoader and prints each element's tag,
 * class and value as tab-separated lines or as one JSON array. Arguments, address and timeout are
 * checked first. After that, the result arrives only through the loaded signal: its handler picks
 * the exit code, prints, and ends the event loop that QCoreApplication::exec started. exec returns
 * only after the handler calls exit.
 */
#include "arguments.h"
#include "browser/pageloader.h"
#include "browserruns.h"
#include "command.h"
#include "output.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace qm::cli {

namespace {

void printElements(const qm::web::DocumentElements &elements, bool asJson)
{
    // JSON mode builds one array of objects keyed tag, class and value, in the order the elements
    // arrive.
    if (asJson) {
        QJsonArray array;
        for (const auto &element : elements) {
            array.append(QJsonObject{{QStringLiteral("tag"), element.tagName},
                                     {QStringLiteral("class"), element.className},
                                     {QStringLiteral("value"), element.value}});
        }
        printJson(QJsonDocument(array));
        return;
    }
    for (const auto &element : elements) {
        printLine(escapeControlCharacters(element.tagName) + u'\t' +
                  escapeControlCharacters(element.className) + u'\t' +
                  escapeControlCharacters(element.value));
    }
}

} // namespace

int runElements(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loads a page in the browser engine and prints its elements in document "
                       "order: tag, class and value (a link's target, else [object])."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The address to load."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds the page may take to load and be read "
                                                    "(default 60; 0 waits without limit)."),
                                     QStringLiteral("seconds"), QStringLiteral("60"));
    parser.addOptions({json, timeout});
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("elements")))
        return *exitCode;
    if (parser.positionalArguments().size() != 1) {
        printErrorLine(QStringLiteral("elements: give exactly one address. See --help."));
        return kExitRefused;
    }
    // QUrl::fromUserInput reads a bare host such as example.com as an http address, so validity is
    // checked only after that conversion.
    const QUrl url = QUrl::fromUserInput(parser.positionalArguments().constFirst());
    if (!url.isValid()) {
        printErrorLine(QStringLiteral("elements: not an address: ") +
                       parser.positionalArguments().constFirst());
        return kExitRefused;
    }
    // The timeout is in milliseconds; the message below divides by 1000, so 60000 is shown as "60
    // s". A refused value returns kExitRefused before anything loads.
    const auto timeoutMs = readTimeoutOption(parser, QStringLiteral("elements"));
    if (!timeoutMs)
        return kExitRefused;

    qm::browser::PageLoader loader;
    loader.setTimeoutMs(*timeoutMs);
    // The handler captures this by reference; it stays kExitOk unless a failure branch changes it.
    int exitCode = kExitOk;
    QObject::connect(&loader, &qm::browser::PageLoader::loaded, &loader,
                     [&](bool ok, const qm::web::DocumentElements &elements) {
                         // The timeout test comes before ok, so a timed-out load gives
                         // kExitTimedOut whatever ok says.
                         if (loader.outcome() == qm::browser::PageLoader::Outcome::TimedOut) {
                             printErrorLine(QStringLiteral("elements: timed out after %1 s "
                                                           "loading %2")
                                                .arg(*timeoutMs / 1000)
                                                .arg(url.toString()));
                             exitCode = kExitTimedOut;
                         } else if (!ok) {
                             printErrorLine(QStringLiteral("elements: could not load ") +
                                            url.toString());
                             exitCode = kExitFailure;
                         } else {
                             printElements(elements, parser.isSet(json));
                         }
                         // Every branch exits the loop with 0; the command's real result travels
                         // in exitCode.
                         QCoreApplication::exit(0);
                     });
    loader.load(url);
    // A nonzero result from exec, which can only come from some other exit call, becomes
    // kExitFailure.
    return QCoreApplication::exec() == 0 ? exitCode : kExitFailure;
}

} // namespace qm::cli
