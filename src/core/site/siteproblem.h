#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

// A page of the crawl that failed to fetch or answered 400 or more, with the page that
// linked it (empty for the start page).
struct SiteProblem
{
    QString url;
    QString foundOn;
    int status = 0; // the HTTP status, 0 when no answer came
    QString reason; // for people: "404 Not Found", "timed out", "connection refused"

    friend bool operator==(const SiteProblem &, const SiteProblem &) = default;
};

using SiteProblems = QList<SiteProblem>;

// True when the fetch failed or the page answered 400 or more.
bool isProblem(const qm::web::FetchResult &result);
// The reason a person reads for such a fetch.
QString problemReason(const qm::web::FetchResult &result);
// "404 Not Found": a status with its usual phrase, or the number alone.
QString statusText(int status);

} // namespace qm::site

Q_DECLARE_METATYPE(qm::site::SiteProblem)
Q_DECLARE_METATYPE(qm::site::SiteProblems)
