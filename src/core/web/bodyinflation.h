#pragma once

#include <QByteArray>

namespace qm::web {

// A body as its Content-Encoding left it, turned back into the page's bytes.
struct InflatedBody
{
    enum class Outcome
    {
        Ok,
        TooLarge,    // inflates past the limit (a compression bomb, or just a huge page)
        Undecodable, // damaged, cut short, or in an encoding this reader does not know
    };
    Outcome outcome = Outcome::Ok;
    QByteArray bytes; // the page's bytes when Ok, else empty (see inflateGzipPrefix)
};

// Inflates a gzip or deflate body (zlib-wrapped or raw, as servers send both); "identity" or
// no encoding gives the body as it is. Stops as soon as the output passes limit bytes, so a
// bomb costs no more than the limit.
InflatedBody inflateBody(const QByteArray &body, const QByteArray &contentEncoding, qint64 limit);

// Inflates a gzip file (or zlib stream) for a reader that takes what fits: past limit bytes it
// stops with TooLarge and hands back the first limit bytes.
InflatedBody inflateGzipPrefix(const QByteArray &body, qint64 limit);

} // namespace qm::web
