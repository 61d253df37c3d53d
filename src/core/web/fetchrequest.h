#pragma once

#include "fetchresult.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QUrl>

class QNetworkReply;
class QTimer;

namespace qm::web {

class FetchReply;

// Everything known of one request, in one place, owned by the PageFetcher that runs it. The
// caller holds only its FetchReply; the PoliteGate reads where the request goes. Its state
// changes only through PageFetcher::moveTo().
struct FetchRequest
{
    // Where the request is.
    enum class State
    {
        WaitingForTurn,   // held until its host's pace (or Retry-After) lets it go
        WaitingForRobots, // held until its host's robots.txt is known
        InFlight,         // on the wire
        Redirecting,      // a redirect's next hop waits at the gate
        Done,             // finished is emitted or about to be
    };

    FetchReply *reply = nullptr; // the handle that reports the end
    State state = State::WaitingForTurn;
    QUrl url;                     // what is requested now; after a redirect, where it led
    bool ownRequest = false;      // the fetcher's own (robots.txt), not a caller's
    bool headOnly = false;        // HEAD: the answer's status and headers, never a body
    int retries = 0;              // how often it was asked again after a 429 or 503
    QList<QUrl> chain;            // every address asked for, as a redirect loop is told by
    FetchResult result;           // filled in as the answer arrives
    QPointer<QNetworkReply> wire; // the hop on the wire, if any
    QTimer *timer = nullptr;      // the time-out, a child of the reply
    qint64 timeLeftMs = -1;       // the time-out left while a redirect waits at the gate
    // Why the fetcher itself cut the request short: time-out, body too large, cancelled.
    FetchError cutShort = kNoError;
    QElapsedTimer hopClock;   // since the hop on the wire was sent
    qint64 hopHeadersMs = -1; // when that hop's headers came, on hopClock
    qint64 earlierHopsMs = 0; // time on the wire of the redirects before it
};

} // namespace qm::web
