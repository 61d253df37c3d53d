/*
 * Turns each site problem into a JSON object with its address, the page it was found on, its
 * status and its reason, in the list's order; an empty list gives an empty array.
 */
#include "problemsjson.h"

#include <QJsonObject>

namespace qm::cli {

QJsonArray problemsJson(const qm::site::SiteProblems &problems)
{
    QJsonArray list;
    for (const qm::site::SiteProblem &problem : problems) {
        list.append(QJsonObject{{QStringLiteral("url"), problem.url},
                                {QStringLiteral("foundOn"), problem.foundOn},
                                {QStringLiteral("status"), problem.status},
                                {QStringLiteral("reason"), problem.reason}});
    }
    return list;
}

} // namespace qm::cli
