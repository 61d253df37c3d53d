#include "runsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm::history {

QString runSettingsJson(const qm::site::SiteCrawlOptions &options)
{
    QJsonObject settings{{QStringLiteral("parallel"), options.parallelRequests},
                         {QStringLiteral("timeout"), options.timeoutSeconds}};
    if (options.maxPages > 0)
        settings.insert(QStringLiteral("maxPages"), options.maxPages);
    if (options.sitemaps.check) {
        settings.insert(QStringLiteral("sitemaps"),
                        QJsonObject{{QStringLiteral("named"),
                                     QJsonArray::fromStringList(options.sitemaps.named)},
                                    {QStringLiteral("startFrom"), options.sitemaps.startFrom}});
    }
    return QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

RunStart runStart(const QString &address, const qm::site::SiteCrawlOptions &options,
                  const QDateTime &started)
{
    return {address, qm::site::linkModeName(options.mode), runSettingsJson(options), started};
}

} // namespace qm::history
