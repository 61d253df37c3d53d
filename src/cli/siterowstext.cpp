/*
 * Renders site rows for output, either as one tab-separated line per row with control characters
 * escaped or as a JSON array of objects.
 */
#include "siterowstext.h"

#include "output.h"

#include <QJsonObject>

namespace qm::cli {

QString siteRowLine(const qm::site::SiteRow &row)
{
    return escapeControlCharacters(row.name) + u'\t' + escapeControlCharacters(row.content) +
           u'\t' + escapeControlCharacters(row.url);
}

QJsonArray siteRowsJson(const qm::site::SiteRows &rows)
{
    QJsonArray array;
    for (const qm::site::SiteRow &row : rows) {
        // The JSON keeps the raw values; escaping applies only to the printed lines.
        array.append(QJsonObject{{QStringLiteral("name"), row.name},
                                 {QStringLiteral("content"), row.content},
                                 {QStringLiteral("url"), row.url}});
    }
    return array;
}

} // namespace qm::cli
