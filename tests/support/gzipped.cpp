/*
 * Compresses the whole input in a single deflate call at the fastest level with a gzip wrapper,
 * and ends the test run on any zlib failure.
 */
#include "gzipped.h"

#include <zlib.h>

namespace qm::testing {

QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream = {};
    // 15 + 16: a gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    // deflateBound is the worst case, so Z_FINISH can end the stream in one call.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate failed");
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace qm::testing
