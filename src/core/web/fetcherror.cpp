/*
 * Builds the two texts of every FetchError in one switch: a sentence for logs and messages, and an
 * optional short reason for problem lists. The `detail` argument fills in the address, the limit,
 * the redirect target or the network layer's wording. failureReason and the two predicates read
 * the same enum, and any value missing from the switch falls through to the detail-only result at
 * the end.
 */
#include "fetcherror.h"

namespace qm::web {

namespace {

// Lets the network layer's wording win when it gave one; otherwise the fixed sentence stands.
QString either(const QString &detail, const QString &otherwise)
{
    return detail.isEmpty() ? otherwise : detail;
}

} // namespace

// kept: every sentence and reason below is what logs, stored runs and scripts already hold.
FetchErrorText fetchErrorText(FetchError error, const QString &detail)
{
    switch (error) {
    case kNoError:
        return {};
    case kInvalidAddress:
        return {QStringLiteral("Not a web address: ") + detail,
                QStringLiteral("not a web address")};
    case kUnsupportedScheme:
        // Without an address it is a redirect's target, named as the network layer names it.
        return {detail.isEmpty()
                    ? QStringLiteral("Unknown protocol specified")
                    : QStringLiteral("Only http and https addresses can be fetched: ") + detail,
                QStringLiteral("not an http or https address")};
    case kContentUndecodable:
        return {QStringLiteral("The content could not be decompressed"), {}};
    case kHostNotFound:
        return {either(detail, QStringLiteral("Host not found")), QStringLiteral("host not found")};
    case kConnectionFailed:
        return {either(detail, QStringLiteral("Connection refused")),
                QStringLiteral("connection refused")};
    case kConnectionClosed:
        return {
            either(detail, QStringLiteral("The connection closed before the whole page arrived")),
            QStringLiteral("connection closed")};
    case kBodyTooLarge:
        // Here detail is the limit itself: "1000" gives "The page is larger than 1000 bytes".
        return {QStringLiteral("The page is larger than %1 bytes").arg(detail),
                QStringLiteral("page too large")};
    case kTooManyRedirects:
        return {either(detail, QStringLiteral("Too many redirects")),
                QStringLiteral("too many redirects")};
    case kCancelled:
        return {QStringLiteral("The request was cancelled"), {}};
    case kNetworkFailure:
    case kSecureChannelFailure:
        // Only the network layer can word these failures, so its detail is the whole sentence and
        // there is no reason.
        return {detail, {}};
    case kTimedOut:
    case kTimedOutAlternate:
        return {either(detail, QStringLiteral("The request timed out")),
                QStringLiteral("timed out")};
    case kDisallowedByRobots:
        return {QStringLiteral("disallowed by robots.txt"), {}};
    case kRedirectNotFollowed:
        return {QStringLiteral("The redirect to %1 was not followed").arg(detail), {}};
    case kRedirectLoop:
        return {QStringLiteral("The redirect to %1 leads back into its own chain").arg(detail),
                QStringLiteral("redirect loop")};
    case kMalformedBody:
        return {QStringLiteral("The page's chunked body is malformed"),
                QStringLiteral("malformed body")};
    case kHttpErrorStatus:
        // Detail is both the end of the sentence and the whole reason.
        return {QStringLiteral("The server answered ") + detail, detail};
    case kOutOfScope:
        return {QStringLiteral("out of scope"), {}};
    case kScriptsUnfinished:
        return {QStringLiteral("The page's scripts did not finish before the time-out: it is "
                               "read as sent"),
                QStringLiteral("scripts did not finish")};
    }
    // Reached for an int cast to FetchError that matches no case; the detail is then the whole
    // sentence.
    return {detail, {}};
}

QString failureReason(FetchError error, const QString &sentence)
{
    const QString reason = fetchErrorText(error).reason;
    if (!reason.isEmpty())
        return reason;
    // For example, kCancelled has no reason, so the sentence it was reported with is used; when
    // that sentence is empty too, the result is "failed".
    return sentence.isEmpty() ? QStringLiteral("failed") : sentence;
}

bool isTimeOut(FetchError error)
{
    return error == kTimedOut || error == kTimedOutAlternate;
}

bool isRedirectFailure(FetchError error)
{
    return error == kTooManyRedirects || error == kRedirectLoop;
}

} // namespace qm::web
