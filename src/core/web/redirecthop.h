#pragma once

#include "fetchresult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace qm::web {

// Whether an answer with this status sends the client elsewhere (301, 302, 303, 305, 307, 308).
bool isRedirectStatus(int httpStatus);

// Where a redirect leads, or why it is not followed.
struct RedirectHop
{
    QUrl target;
    FetchError errorNumber = kNoError;
    QString errorText;

    bool ok() const { return errorNumber == kNoError; }
};

// The next hop of a request now at `current` that was answered with a redirect to `location`
// (the Location header as it came) after hopsSoFar hops: the location must be an address, the
// hops at most maxHops, the target http or https, never http after https, and never an
// address the chain (every address this request has asked for) holds already.
RedirectHop nextRedirectHop(const QUrl &current, const QByteArray &location, int hopsSoFar,
                            int maxHops, const QList<QUrl> &chain = {});

// An address as a chain of redirects compares it: fragment dropped, dot segments resolved.
QUrl chainKey(const QUrl &url);

} // namespace qm::web
