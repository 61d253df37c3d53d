/*
 * Defines the crawl commands' sitemap options, turns their parsed values into SitemapArguments,
 * and writes the --sitemap-out file from a stored run. readSitemapOptions checks every --sitemap
 * address and works out whether checking is on. saveSitemapOut reads the run's indexable pages
 * through AuditStore and passes them, with the site's root address, to saveSitemap. Each failure
 * is printed as a "COMMAND: ..." line and returned as nullopt or false, never by exiting.
 */
#include "sitemapoptions.h"

#include "output.h"

#include "history/auditstore.h"
#include "sitemap/sitemapwriter.h"
#include "text/textsearch.h"
#include "web/linkextractor.h"

#include <QCommandLineParser>
#include <QUrl>

namespace qm::cli {

namespace {

// Option names shared by sitemapOptions and readSitemapOptions, so both use the same keys.
const QString kCheck = QStringLiteral("sitemaps");
const QString kNamed = QStringLiteral("sitemap");
const QString kStartFrom = QStringLiteral("from-sitemap");
const QString kOut = QStringLiteral("sitemap-out");

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

} // namespace

// Only --sitemap and --sitemap-out take a value; --sitemaps and --from-sitemap are plain switches
// read with isSet.
QList<QCommandLineOption> sitemapOptions()
{
    return {
        QCommandLineOption(kCheck,
                           QStringLiteral("Check the site's sitemaps (named in robots.txt, and "
                                          "/sitemap.xml) against the pages its links reach.")),
        QCommandLineOption(kNamed,
                           QStringLiteral("Check this sitemap (or sitemap index) in place of "
                                          "those the site names; may be given more than once."),
                           QStringLiteral("url")),
        QCommandLineOption(kStartFrom,
                           QStringLiteral("Check the sitemaps and also crawl from the pages they "
                                          "list that no link reaches.")),
        QCommandLineOption(kOut,
                           QStringLiteral("Write a sitemap of the indexable pages that answered "
                                          "200 (past 50,000 pages: an index and files "
                                          "NAME-1.xml, NAME-2.xml... beside it)."),
                           QStringLiteral("file.xml")),
    };
}

std::optional<SitemapArguments> readSitemapOptions(const QCommandLineParser &parser,
                                                   const QString &command)
{
    SitemapArguments parsed;
    // Each repeat of --sitemap is checked in order, and the first bad one ends the read, so a
    // partial list is never returned.
    for (const QString &value : parser.values(kNamed)) {
        // The address is trimmed before it is checked and stored, but the error message shows the
        // raw value with its control characters escaped.
        const QString address = qm::text::trimBlanks(value).toString();
        if (!isWebAddress(address)) {
            printErrorLine(command +
                           QStringLiteral(": --sitemap takes an http or https address, "
                                          "not \"") +
                           escapeControlCharacters(value) + u'"');
            return std::nullopt;
        }
        parsed.settings.named.append(address);
    }
    parsed.settings.startFrom = parser.isSet(kStartFrom);
    parsed.settings.check =
        parser.isSet(kCheck) || parsed.settings.startFrom || !parsed.settings.named.isEmpty();
    // Empty when --sitemap-out is absent, which needsAudit reads as no file wanted.
    parsed.outFile = parser.value(kOut);
    return parsed;
}

bool saveSitemapOut(const QString &command, const QString &path, const QString &siteUrl,
                    qm::history::CrawlStore &store, qint64 run)
{
    // The audit view of the stored run supplies the page list; if reading it fails, the store's
    // own error text is reported.
    history::AuditStore audit(store);
    const history::StoreResult<QStringList> pages = audit.indexablePages(run);
    if (!pages) {
        printErrorLine(command + QStringLiteral(": could not save ") + path + QStringLiteral(": ") +
                       pages.errorText());
        return false;
    }
    // The protocol's urlset holds at least one page.
    if (pages.value().isEmpty()) {
        printErrorLine(command + QStringLiteral(": could not save ") + path +
                       QStringLiteral(": no indexable page answered 200"));
        return false;
    }
    const QUrl start(qm::web::withWebScheme(qm::text::trimBlanks(siteUrl).toString()));
    const QString root = start
                             .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                       QUrl::RemoveUserInfo)
                             .toString() +
                         u'/';
    // A failed write is reported in the same "could not save PATH: reason" form as the read
    // failures above.
    const qm::store::SaveResult saved = qm::sitemap::saveSitemap(path, pages.value(), root);
    if (!saved) {
        printErrorLine(command + QStringLiteral(": could not save ") + path + QStringLiteral(": ") +
                       saved.errorText());
        return false;
    }
    return true;
}

} // namespace qm::cli
