#pragma once

#include "site/sitemapsettings.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace qm::history {
class CrawlStore;
} // namespace qm::history

namespace qm::cli {

// The crawl commands' sitemap options: --sitemaps, --sitemap URL (repeatable),
// --from-sitemap and --sitemap-out FILE.xml.
struct SitemapArguments
{
    qm::site::SitemapSettings settings;
    QString outFile; // --sitemap-out

    // The run must be audited: sitemaps are checked, or written, from its page facts.
    bool needsAudit() const { return settings.check || !outFile.isEmpty(); }
};

QList<QCommandLineOption> sitemapOptions();

// What the options say; a value that breaks the rules is reported on stderr as
// "COMMAND: ..." and gives nothing, so the caller exits with kExitRefused.
std::optional<SitemapArguments> readSitemapOptions(const QCommandLineParser &parser,
                                                   const QString &command);

// Writes --sitemap-out from the stored run's indexable pages that answered 200; says why on
// stderr and returns false when it cannot.
bool saveSitemapOut(const QString &command, const QString &path, const QString &siteUrl,
                    qm::history::CrawlStore &store, qint64 run);

} // namespace qm::cli
