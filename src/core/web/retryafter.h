#pragma once

#include <QByteArray>
#include <QDateTime>

namespace qm::web {

// How long to wait before asking again after a 429 or 503, in milliseconds: the Retry-After
// header's seconds or HTTP date, at most two minutes; five seconds when the header is missing
// or cannot be read; nothing for a date already past.
qint64 retryAfterMs(const QByteArray &header, const QDateTime &nowUtc);

// An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"); invalid when none fits.
QDateTime parseHttpDate(const QByteArray &text);

} // namespace qm::web
