#pragma once

#include "fetcherror.h"

#include <QList>
#include <QString>

namespace qm::web {

// One redirect on the way to the page: the address that answered and its status.
struct FetchHop
{
    QString address;
    int status = 0;

    friend bool operator==(const FetchHop &, const FetchHop &) = default;
};

// The outcome of one page request: the body as text, or a failure of a named kind.
struct FetchResult
{
    QString address; // the address as the caller passed it
    FetchError errorNumber = kNoError;
    QString errorText;    // a sentence for people, empty on success
    QString text;         // the decoded body; error statuses (404, 500) carry their body here
    int httpStatus = 0;   // 0 when no HTTP reply arrived
    QString finalAddress; // where redirects ended
    QString contentType;  // the reply's Content-Type header, empty when it sent none
    // Every redirect answered, in order; one that was not followed (a loop, one too many) last.
    QList<FetchHop> redirects;
    // Milliseconds on the wire: from sending the request to the final answer's headers, and
    // to its end. A redirect's hops count, waiting at the polite gate between them does not.
    // -1: never measured (never sent; no headers came).
    qint64 ttfbMs = -1;
    qint64 timeMs = -1;
    QString robotsTag;  // the final answer's X-Robots-Tag headers, joined with ", "
    QString linkHeader; // the final answer's Link headers, joined with ", "
    QByteArray bytes;   // the body undecoded, only when the caller asked (keepBodyBytes)

    bool ok() const { return errorNumber == kNoError; }
    bool timedOut() const { return isTimeOut(errorNumber); }
};

} // namespace qm::web
