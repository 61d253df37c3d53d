/*
 * Declares and reads the two opt-in checks a crawl can run beyond its own pages, and renders the
 * checked addresses for output. checkOptions and readCheckOptions share the option-name constants,
 * so the declared options and the tested ones always match. readCheckOptions must run after the
 * link mode is set on the options, because it refuses the checks outside the standard mode.
 * checkedLinksJson feeds the JSON result, and blockedLine feeds the readable lines.
 */
#include "checkoptions.h"

#include "output.h"

#include "site/sitecrawl.h"

#include <QCommandLineParser>
#include <QJsonObject>

namespace qm::cli {

namespace {

const QString kExternal = QStringLiteral("check-external");
const QString kResources = QStringLiteral("check-resources");

} // namespace

QList<QCommandLineOption> checkOptions()
{
    return {
        QCommandLineOption(kExternal,
                           QStringLiteral("Also ask once for each address off the site that a "
                                          "crawled page links to (HEAD, then GET when refused); "
                                          "its links are never followed.")),
        QCommandLineOption(kResources,
                           QStringLiteral("Also ask once for each image, script, style sheet, "
                                          "video or audio source and frame the crawled pages "
                                          "load, on the site and off.")),
    };
}

bool readCheckOptions(const QCommandLineParser &parser, const QString &command,
                      qm::site::SiteCrawlOptions &options)
{
    // Both flags are set before the mode test, so on a false return the options still carry them
    // as given.
    options.checkExternal = parser.isSet(kExternal);
    options.checkResources = parser.isSet(kResources);
    // Either check alone is enough to need the standard mode; with neither set, any mode passes.
    if ((options.checkExternal || options.checkResources) &&
        options.mode != qm::site::LinkMode::Standard) {
        printErrorLine(command +
                       QStringLiteral(": --check-external and --check-resources need --standard."));
        return false;
    }
    return true;
}

QJsonArray checkedLinksJson(const qm::site::CheckedLinks &links)
{
    QJsonArray list;
    for (const qm::site::CheckedLink &link : links) {
        QJsonArray sources;
        // Each source names a page and how that page used the address, so an address used by three
        // pages yields three entries.
        for (const qm::site::CheckSource &source : link.sources)
            sources.append(QJsonObject{{QStringLiteral("page"), source.page},
                                       {QStringLiteral("as"), qm::site::checkUseName(source.use)}});
        list.append(QJsonObject{{QStringLiteral("url"), link.address},
                                {QStringLiteral("external"), link.external},
                                {QStringLiteral("status"), link.status},
                                {QStringLiteral("finalUrl"), link.finalAddress},
                                {QStringLiteral("outcome"), checkOutcomeName(link.outcome)},
                                {QStringLiteral("reason"), link.reason},
                                {QStringLiteral("foundOn"), sources}});
    }
    return list;
}

QString blockedLine(const qm::site::CheckedLink &link)
{
    // The address and page go through escapeControlCharacters before printing, while the status
    // number and reason are written as they are.
    QString line =
        QStringLiteral("blocked: %1 %2 (%3)")
            .arg(QString::number(link.status), escapeControlCharacters(link.address), link.reason);
    // Only the first source page is named, even when several pages refer to the address.
    if (!link.sources.isEmpty())
        line +=
            QStringLiteral(" found on ") + escapeControlCharacters(link.sources.constFirst().page);
    return line;
}

} // namespace qm::cli
