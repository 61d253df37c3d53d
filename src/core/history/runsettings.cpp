/*
 * Builds the JSON kept with a stored run from its crawl options. It writes only what differs from
 * a plain run and leaves out every secret value. runSettings() always writes the parallel and
 * timeout counts and adds the rest only when set. addScope() and addRequests() add the scope and
 * request parts, and runStart() puts the compact text into the record a run begins with.
 */
#include "runsettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::history {

namespace {

void addScope(QJsonObject &settings, const qm::site::CrawlScope &scope)
{
    // Scope keys are written only when they differ from the default, so a plain scope adds nothing
    // and reads back as the default.
    if (scope.depth != qm::site::CrawlScope::kDefaultDepth)
        settings.insert(QStringLiteral("depth"), scope.depth);
    if (!scope.include.isEmpty())
        settings.insert(QStringLiteral("include"), QJsonArray::fromStringList(scope.include));
    if (!scope.exclude.isEmpty())
        settings.insert(QStringLiteral("exclude"), QJsonArray::fromStringList(scope.exclude));
    if (scope.subdomains)
        settings.insert(QStringLiteral("subdomains"), true);
}

void addRequests(QJsonObject &settings, const qm::web::SiteRequests &requests)
{
    if (!requests.headers.isEmpty()) {
        QJsonArray headers;
        for (const qm::web::SiteRequests::Header &header : requests.headers) {
            QJsonObject entry{{QStringLiteral("name"), header.name}};
            // A secret header keeps its name with no value, so it can be asked for again without
            // the value ever being stored.
            if (!qm::web::isSecretHeader(header.name))
                entry.insert(QStringLiteral("value"), header.value);
            headers.append(entry);
        }
        settings.insert(QStringLiteral("headers"), headers);
    }
    if (!requests.cookies.isEmpty()) {
        QJsonArray names;
        // Cookie values are dropped; only the names are listed.
        for (const qm::web::SiteRequests::Cookie &cookie : requests.cookies)
            names.append(cookie.name);
        settings.insert(QStringLiteral("cookies"), names);
    }
    if (!requests.authUser.isEmpty())
        settings.insert(QStringLiteral("authUser"), requests.authUser);
}

} // namespace

QJsonObject runSettings(const qm::site::SiteCrawlOptions &options)
{
    QJsonObject settings{{QStringLiteral("parallel"), options.parallelRequests},
                         {QStringLiteral("timeout"), options.timeoutSeconds}};
    if (options.maxPages > 0)
        settings.insert(QStringLiteral("maxPages"), options.maxPages);
    // Both check flags are written together, and only when the options check something, so a run
    // that checked nothing has neither key.
    if (options.checks()) {
        settings.insert(QStringLiteral("checkExternal"), options.checkExternal);
        settings.insert(QStringLiteral("checkResources"), options.checkResources);
    }
    if (options.sitemaps.check) {
        settings.insert(QStringLiteral("sitemaps"),
                        QJsonObject{{QStringLiteral("named"),
                                     QJsonArray::fromStringList(options.sitemaps.named)},
                                    {QStringLiteral("startFrom"), options.sitemaps.startFrom}});
    }
    if (options.render)
        settings.insert(QStringLiteral("render"), true);
    addScope(settings, options.scope);
    addRequests(settings, options.requests);
    return settings;
}

QString runSettingsJson(const qm::site::SiteCrawlOptions &options)
{
    return QString::fromUtf8(QJsonDocument(runSettings(options)).toJson(QJsonDocument::Compact));
}

RunStart runStart(const QString &address, const qm::site::SiteCrawlOptions &options,
                  const QDateTime &started)
{
    return {address, qm::site::linkModeName(options.mode), runSettingsJson(options), started};
}

} // namespace qm::history
