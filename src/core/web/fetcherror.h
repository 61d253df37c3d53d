#pragma once

#include <QString>

namespace qm::web {

// What went wrong with a fetch. Decisions are taken on these values, never on a text.
// kept: the numbers themselves; log lines and the command line's "(error N)" show them, and
// 35761 is the time-out users and scripts know.
enum FetchError : int
{
    kNoError = 0,
    kInvalidAddress = 35750,
    kUnsupportedScheme = 35751,
    kContentUndecodable = 35752, // a body that arrived but could not be inflated
    kHostNotFound = 35753,
    kConnectionFailed = 35754, // no connection could be made: refused
    kBodyTooLarge = 35755,
    // kept: an https page sending the client to http counts here too, as the network layer
    // reports it; robots.txt reads both as unavailable.
    kTooManyRedirects = 35756,
    kCancelled = 35757,
    kNetworkFailure = 35758,
    kSecureChannelFailure = 35759, // TLS
    kTimedOut = 35761,
    // kept: a second time-out number, treated as a time-out wherever one is.
    kTimedOutAlternate = 35765,
    // Not requested: the site's robots.txt asks crawlers like this one to stay away.
    kDisallowedByRobots = 35770,
    // The caller chose not to follow a redirect (it has the page it leads to already).
    kRedirectNotFollowed = 35771,
    // A redirect led back to an address its own chain had already asked for.
    kRedirectLoop = 35772,
    // The connection closed before the whole reply arrived.
    kConnectionClosed = 35773,
    // The body's framing could not be read (a chunk size that is not a number).
    kMalformedBody = 35774,
    // The page arrived, with a status of 400 or more. A problem's kind, never a fetch's.
    kHttpErrorStatus = 35775,
    // Not requested: the crawl's scope (its include and exclude patterns) leaves it out.
    kOutOfScope = 35776,
    // The page arrived, but its scripts kept it busy past the time-out in the browser engine:
    // it is read as it was sent. A problem's kind, never a fetch's.
    kScriptsUnfinished = 35777,
};

// The texts of a failure.
struct FetchErrorText
{
    QString sentence; // for a log line or a message: "The request timed out"
    QString reason;   // for a problem list: "timed out"; empty where the sentence serves
};

// Every kind's texts, made in this one place. `detail` is what only the failure point knows:
// the address asked for, the body limit, the redirect's target, or the network layer's own
// words for a failure only it can name.
FetchErrorText fetchErrorText(FetchError error, const QString &detail = {});

// The words a problem list gives for a failure: the kind's own, else the sentence the failure
// was reported with ("failed" when it had none).
QString failureReason(FetchError error, const QString &sentence);

bool isTimeOut(FetchError error);
// The redirects never reached a page: too many of them, or a loop.
bool isRedirectFailure(FetchError error);

} // namespace qm::web
