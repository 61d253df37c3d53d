#pragma once

#include <QString>

namespace qm::web {

// Failure numbers of a fetch. Callers test kTimedOut; the others only need to differ.
enum FetchError : int
{
    kNoError = 0,
    kInvalidAddress = 35750,
    kUnsupportedScheme = 35751,
    kContentUndecodable = 35752, // a body that arrived but could not be inflated
    kHostNotFound = 35753,
    kConnectionFailed = 35754,
    kBodyTooLarge = 35755,
    kTooManyRedirects = 35756,
    kCancelled = 35757,
    kNetworkFailure = 35758,
    kSecureChannelFailure = 35759,
    kTimedOut = 35761,
    // Treated as a time-out by the spider run.
    kTimedOutAlternate = 35765,
    // Not requested: the site's robots.txt asks crawlers like this one to stay away.
    kDisallowedByRobots = 35770,
    // The caller chose not to follow a redirect (it has the page it leads to already).
    kRedirectNotFollowed = 35771,
};

// The outcome of one page request: the body as text, or a numbered failure.
struct FetchResult
{
    QString address; // the address as the caller passed it
    int errorNumber = kNoError;
    QString errorText;    // a sentence for people, empty on success
    QString text;         // the decoded body; error statuses (404, 500) carry their body here
    int httpStatus = 0;   // 0 when no HTTP reply arrived
    QString finalAddress; // where redirects ended
    QString contentType;  // the reply's Content-Type header, empty when it sent none

    bool ok() const { return errorNumber == kNoError; }
    bool timedOut() const { return errorNumber == kTimedOut || errorNumber == kTimedOutAlternate; }
};

} // namespace qm::web
