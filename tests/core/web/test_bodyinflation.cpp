// Compressed bodies: inflated within the body cap, a bomb refused as too large, a damaged
// stream named as undecodable instead of passing as an empty page.
#include "web/bodyinflation.h"

#include <QTest>

#include <zlib.h>

using qm::web::inflateBody;
using qm::web::InflatedBody;
using Outcome = qm::web::InflatedBody::Outcome;

namespace {

// A cap of 1 MiB on the body bytes returned, passed to inflateBody in every row.
constexpr qint64 kLimit = 1024 * 1024;

// windowBits as zlib takes them: 31 gzip, 15 zlib, -15 raw deflate.
QByteArray compressed(const QByteArray &plain, int windowBits)
{
    // Zero-filling the stream leaves zalloc, zfree and opaque null, so zlib uses its own
    // allocator.
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the compressed data can reach, so a single deflate call
    // with Z_FINISH writes all of it into this buffer.
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer is cut down to the bytes actually written.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

const QByteArray kPage = "<html><head><title>Shoes</title></head><body>boots</body></html>";

} // namespace

class TestBodyInflation : public QObject
{
    Q_OBJECT

private slots:
    void inflates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray gzip = compressed(kPage, 31);
        // Eight times the cap in zero bytes compresses to a small body that would inflate far past
        // the cap; it is expected to be refused as TooLarge with no bytes.
        const QByteArray bomb = compressed(QByteArray(8 * kLimit, '\0'), 31);
        // kLimit + 1 and kLimit bytes probe the boundary: exactly the cap is accepted, one byte
        // more is not.
        const QByteArray justOver = compressed(QByteArray(kLimit + 1, 'a'), 31);
        const QByteArray atLimit = compressed(QByteArray(kLimit, 'a'), 31);
        // The outcome is kept as an int in the data table, so the enum needs no metatype
        // declaration.
        const auto ok = int(Outcome::Ok);
        const auto tooLarge = int(Outcome::TooLarge);
        const auto undecodable = int(Outcome::Undecodable);
        QTest::newRow("no encoding") << kPage << QByteArray() << ok << kPage;
        QTest::newRow("identity") << kPage << QByteArray("identity") << ok << kPage;
        QTest::newRow("gzip") << gzip << QByteArray("gzip") << ok << kPage;
        // The encoding name is matched without regard to letter case or surrounding spaces.
        QTest::newRow("gzip, letter case and blanks")
            << gzip << QByteArray(" GZip ") << ok << kPage;
        QTest::newRow("x-gzip") << gzip << QByteArray("x-gzip") << ok << kPage;
        // "deflate" accepts both a zlib-wrapped stream and raw deflate data.
        QTest::newRow("deflate, zlib wrapper")
            << compressed(kPage, 15) << QByteArray("deflate") << ok << kPage;
        QTest::newRow("deflate, raw")
            << compressed(kPage, -15) << QByteArray("deflate") << ok << kPage;
        // An empty body labelled gzip is accepted as an empty page, unlike a damaged stream.
        QTest::newRow("empty gzip body")
            << QByteArray() << QByteArray("gzip") << ok << QByteArray();
        QTest::newRow("exactly the limit")
            << atLimit << QByteArray("gzip") << ok << QByteArray(kLimit, 'a');
        QTest::newRow("one byte past the limit")
            << justOver << QByteArray("gzip") << tooLarge << QByteArray();
        QTest::newRow("bomb") << bomb << QByteArray("gzip") << tooLarge << QByteArray();
        // The cap applies to a body that is not compressed as well.
        QTest::newRow("plain body past the limit")
            << QByteArray(kLimit + 1, 'a') << QByteArray() << tooLarge << QByteArray();
        QTest::newRow("cut short")
            << gzip.left(gzip.size() / 2) << QByteArray("gzip") << undecodable << QByteArray();
        // Plain bytes labelled gzip, a stream cut in half and an unknown encoding name all give
        // Undecodable with no bytes.
        QTest::newRow("not compressed at all")
            << kPage << QByteArray("gzip") << undecodable << QByteArray();
        QTest::newRow("unknown encoding")
            << gzip << QByteArray("br") << undecodable << QByteArray();
    }
    void inflates()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, encoding);
        QFETCH(int, outcome);
        QFETCH(QByteArray, expected);
        const InflatedBody inflated = inflateBody(body, encoding, kLimit);
        QCOMPARE(int(inflated.outcome), outcome);
        QCOMPARE(inflated.bytes, expected);
    }
};

QTEST_GUILESS_MAIN(TestBodyInflation)
#include "test_bodyinflation.moc"
