#pragma once

#include "web/fetcherror.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

// How a crawled page uses an address it names.
enum class CheckUse
{
    Link,    // an external link
    Resource // something the page loads: image, script, style, media, frame
};

// What a check found.
enum class CheckOutcome
{
    Ok,
    Broken, // failed, or answered 400 or more
    Blocked // robots.txt kept the checker away, or another host answered 401, 403, 429, 999
};

// "link" or "resource"; "ok", "broken" or "blocked": as results are stored and printed.
QString checkUseName(CheckUse use);
QString checkOutcomeName(CheckOutcome outcome);
CheckUse checkUseFromName(const QString &name);
CheckOutcome checkOutcomeFromName(const QString &name);

// A crawled page that links to or loads a checked address.
struct CheckSource
{
    QString page; // in its resource-key form
    CheckUse use = CheckUse::Link;

    friend bool operator==(const CheckSource &, const CheckSource &) = default;
};

// One address named by the crawled pages, asked for once, never read further.
struct CheckedLink
{
    QString address;       // in its resource-key form
    bool external = false; // on another host than the site's
    int status = 0;        // of the final answer; 0 when none came
    QString finalAddress;  // where redirects ended
    CheckOutcome outcome = CheckOutcome::Ok;
    QString reason; // why it is broken or blocked; empty when ok
    qm::web::FetchError error = qm::web::kNoError;
    QList<CheckSource> sources; // every page that names it, once per use, in the order met

    bool usedAs(CheckUse use) const;

    friend bool operator==(const CheckedLink &, const CheckedLink &) = default;
};

using CheckedLinks = QList<CheckedLink>;

// Whether a HEAD answer says nothing about the address, so that GET is to be asked: the
// server refused the method (405, 501) or no answer came.
bool needsGetAfterHead(const qm::web::FetchResult &result);

// Fills in the status, final address, outcome and reason of a check from its answer. A
// refusal of robots by status (401, 403, 429, 999) counts as blocked only on another host:
// on the site's own it is broken.
void judgeCheck(CheckedLink &link, const qm::web::FetchResult &result);

} // namespace qm::site

Q_DECLARE_METATYPE(qm::site::CheckedLinks)
