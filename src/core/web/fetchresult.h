#pragma once

#include "fetcherror.h"

#include <QString>

namespace qm::web {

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

    bool ok() const { return errorNumber == kNoError; }
    bool timedOut() const { return isTimeOut(errorNumber); }
};

} // namespace qm::web
