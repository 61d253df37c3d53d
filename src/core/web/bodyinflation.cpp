/*
 * Turns an HTTP body back into its page bytes according to its Content-Encoding. inflateBody and
 * inflateGzipPrefix share one helper that runs zlib in fixed 256 KiB steps. The helper stops once
 * the output passes the limit and reports Ok, TooLarge or Undecodable. inflateBody chooses zlib's
 * window mode and, for deflate, tries the body again as raw deflate when the wrapped reading
 * fails.
 */
#include "bodyinflation.h"

#include <zlib.h>

namespace qm::web {

namespace {

constexpr qsizetype kStep = 256 * 1024;

// windowBits: 15 + 32 reads a gzip or zlib wrapper, -15 raw deflate.
// keepPrefix: past the limit, the first limit bytes are handed back with TooLarge.
InflatedBody inflateWith(int windowBits, const QByteArray &body, qint64 limit,
                         bool keepPrefix = false)
{
    z_stream stream = {};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return {InflatedBody::Outcome::Undecodable, {}};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = uInt(body.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK) {
        // This is checked before each step, so the output grows to at most the limit plus one 256
        // KiB step before it stops.
        if (out.size() > limit) {
            inflateEnd(&stream);
            return {InflatedBody::Outcome::TooLarge, keepPrefix ? out.first(limit) : QByteArray()};
        }
        const qsizetype before = out.size();
        out.resize(before + kStep);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(kStep);
        status = inflate(&stream, Z_NO_FLUSH);
        // Shrinks the buffer back to what this step actually wrote.
        out.resize(before + kStep - qsizetype(stream.avail_out));
        // No input left and no progress: the stream was cut short.
        if (status == Z_BUF_ERROR ||
            (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    // The last step may end the stream and still pass the limit; that counts as TooLarge, not Ok.
    if (out.size() > limit)
        return {InflatedBody::Outcome::TooLarge, keepPrefix ? out.first(limit) : QByteArray()};
    if (status != Z_STREAM_END)
        return {InflatedBody::Outcome::Undecodable, {}};
    return {InflatedBody::Outcome::Ok, out};
}

} // namespace

InflatedBody inflateBody(const QByteArray &body, const QByteArray &contentEncoding, qint64 limit)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity") {
        if (body.size() > limit)
            return {InflatedBody::Outcome::TooLarge, {}};
        return {InflatedBody::Outcome::Ok, body};
    }
    // An empty compressed body would read as cut short, so it is passed back here as an empty Ok.
    if (body.isEmpty())
        return {InflatedBody::Outcome::Ok, body};
    if (encoding == "gzip" || encoding == "x-gzip")
        return inflateWith(15 + 32, body, limit);
    if (encoding == "deflate") {
        InflatedBody wrapped = inflateWith(15 + 32, body, limit);
        return wrapped.outcome == InflatedBody::Outcome::Undecodable ? inflateWith(-15, body, limit)
                                                                     : wrapped;
    }
    return {InflatedBody::Outcome::Undecodable, {}};
}

InflatedBody inflateGzipPrefix(const QByteArray &body, qint64 limit)
{
    return inflateWith(15 + 32, body, limit, true);
}

} // namespace qm::web
