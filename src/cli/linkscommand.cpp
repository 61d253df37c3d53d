/*
 * Runs the "links" command. After checking that it was given exactly one source, runLinks hands
 * the work to withSource, which reads a web address or local file into a SourceText. Inside, it
 * settles which address the page has, has readPageLinks resolve every link against it, and prints
 * one tab-separated line or one JSON object per link. The callback's return value is the exit
 * code.
 */
#include "arguments.h"
#include "command.h"
#include "output.h"
#include "sourcetext.h"
#include "web/pagelinks.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace qm::cli {

namespace {

void printLinks(const QString &page, const QList<qm::web::PageLink> &links, bool asJson)
{
    if (asJson) {
        QJsonArray array;
        for (const qm::web::PageLink &link : links) {
            QJsonObject object{{QStringLiteral("element"), link.element},
                               {QStringLiteral("value"), link.value},
                               {QStringLiteral("rel"), link.rel}};
            // The "invalid" and "address" keys never appear together: an empty address means the
            // link failed to resolve, and failure says why.
            if (link.address.isEmpty())
                object.insert(QStringLiteral("invalid"), link.failure);
            else
                object.insert(QStringLiteral("address"), link.address);
            array.append(object);
        }
        printJson(QJsonDocument(
            QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("links"), array}}));
        return;
    }
    for (const qm::web::PageLink &link : links) {
        const QString address =
            link.address.isEmpty() ? QStringLiteral("invalid: ") + link.failure : link.address;
        // The element name is written as it is. The other three fields are escaped so that they
        // stay within their columns.
        printLine(link.element + u'\t' + escapeControlCharacters(link.value) + u'\t' +
                  escapeControlCharacters(address) + u'\t' + escapeControlCharacters(link.rel));
    }
}

int runLinks(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads a page as the standard link mode does and prints each link of its <a> and "
        "<area> elements: element, the href as written, the address it resolves to (or "
        "\"invalid: \" and why), and rel, tab-separated."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"),
                                 QStringLiteral("An http or https address, or a local file."));
    const QCommandLineOption base(
        QStringLiteral("base"),
        QStringLiteral("The page's own address (for a local file; default its file: address)."),
        QStringLiteral("url"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    parser.addOptions({base, json});
    if (const auto exitCode = parseCommandLine(parser, arguments, QStringLiteral("links")))
        return *exitCode;
    if (parser.positionalArguments().size() != 1) {
        printErrorLine(QStringLiteral("links: give exactly one source. See --help."));
        return kExitRefused;
    }
    const QString source = parser.positionalArguments().constFirst();
    // The lambda's int is the command's exit code. Read failures are reported through withSource.
    return withSource(QStringLiteral("links"), source, [&](const SourceText &read) {
        QString page = parser.value(base);
        if (page.isEmpty()) {
            page = read.httpStatus != 0 ? read.address
                                        : QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath())
                                              .toString(QUrl::FullyEncoded);
        }
        printLinks(page, qm::web::readPageLinks(read.text, page), parser.isSet(json));
        return int(kExitOk);
    });
}

} // namespace

Command linksCommand()
{
    return {QStringLiteral("links"),
            QStringLiteral("Print the links of a page as a browser resolves them."), false,
            runLinks};
}

} // namespace qm::cli
