#pragma once

#include "web/fetcherror.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

// A page of the crawl that failed to fetch or answered 400 or more, with the page that
// linked it (empty for the start page). The crawl reports it and the store keeps it.
struct SiteProblem
{
    QString url;
    QString foundOn;
    int status = 0; // the HTTP status, 0 when no answer came
    QString reason; // for people: "404 Not Found", "timed out", "connection refused"
    // What happened; kHttpErrorStatus for a page that arrived. kNoError only for a problem
    // stored before the kind was kept.
    qm::web::FetchError error = qm::web::kNoError;

    // What a person sees: the kind is not compared, the reason already names it and problems
    // stored before the kind was kept have none.
    friend bool operator==(const SiteProblem &a, const SiteProblem &b)
    {
        return a.url == b.url && a.foundOn == b.foundOn && a.status == b.status &&
               a.reason == b.reason;
    }
};

using SiteProblems = QList<SiteProblem>;

// True when the fetch failed or the page answered 400 or more.
bool isProblem(const qm::web::FetchResult &result);
// The reason a person reads for such a fetch.
QString problemReason(const qm::web::FetchResult &result);
// The kind of problem such a fetch is.
qm::web::FetchError problemKind(const qm::web::FetchResult &result);
// "404 Not Found": a status with its usual phrase, or the number alone.
QString statusText(int status);

} // namespace qm::site

Q_DECLARE_METATYPE(qm::site::SiteProblem)
Q_DECLARE_METATYPE(qm::site::SiteProblems)
