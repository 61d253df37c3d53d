#include "checkedlink.h"

#include "siteproblem.h"

#include "web/fetchresult.h"

#include <algorithm>

namespace qm::site {

QString checkUseName(CheckUse use)
{
    return use == CheckUse::Resource ? QStringLiteral("resource") : QStringLiteral("link");
}

QString checkOutcomeName(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Broken:
        return QStringLiteral("broken");
    case CheckOutcome::Blocked:
        return QStringLiteral("blocked");
    case CheckOutcome::Ok:
        break;
    }
    return QStringLiteral("ok");
}

CheckUse checkUseFromName(const QString &name)
{
    return name == u"resource" ? CheckUse::Resource : CheckUse::Link;
}

CheckOutcome checkOutcomeFromName(const QString &name)
{
    if (name == u"broken")
        return CheckOutcome::Broken;
    if (name == u"blocked")
        return CheckOutcome::Blocked;
    return CheckOutcome::Ok;
}

bool CheckedLink::usedAs(CheckUse use) const
{
    return std::any_of(sources.cbegin(), sources.cend(),
                       [use](const CheckSource &source) { return source.use == use; });
}

bool needsGetAfterHead(const qm::web::FetchResult &result)
{
    if (result.httpStatus == 405 || result.httpStatus == 501)
        return true;
    // Robots.txt kept it from being asked, or it was given up: GET would fare no better.
    if (result.errorNumber == qm::web::kDisallowedByRobots ||
        result.errorNumber == qm::web::kCancelled)
        return false;
    return result.httpStatus == 0;
}

namespace {

// The answers sites give to programs they do not want, rather than a missing page.
bool refusesRobots(int status)
{
    return status == 401 || status == 403 || status == 429 || status == 999;
}

} // namespace

void judgeCheck(CheckedLink &link, const qm::web::FetchResult &result)
{
    link.status = result.httpStatus;
    link.finalAddress = result.finalAddress.isEmpty() ? result.address : result.finalAddress;
    link.error = qm::web::kNoError;
    link.reason.clear();
    // A body past the cap on a GET that answered well is still an answer.
    const bool answered = result.httpStatus > 0 && result.httpStatus < 400 &&
                          (result.ok() || result.errorNumber == qm::web::kBodyTooLarge);
    if (answered) {
        link.outcome = CheckOutcome::Ok;
        return;
    }
    link.error = problemKind(result);
    link.reason = problemReason(result);
    // Robots.txt kept the checker away (never asked, on any host); another host turned it
    // away by its answer.
    const bool blocked = result.errorNumber == qm::web::kDisallowedByRobots ||
                         (link.external && result.ok() && refusesRobots(result.httpStatus));
    link.outcome = blocked ? CheckOutcome::Blocked : CheckOutcome::Broken;
}

} // namespace qm::site
