/*
 * Checks decodePageBody, which turns a page's raw bytes plus its Content-Type value into text,
 * through one data-driven table. Each row gives body bytes, a header value that may be empty, and
 * the expected string. decodes() fetches the three columns and compares. The rows fix the order of
 * precedence: a byte order mark beats the header and any meta charset, and a label applies
 * otherwise. Unlabelled bytes are tried as UTF-8, and only a body that is mostly not valid UTF-8
 * is read as windows-1252.
 */
#include "web/textdecoding.h"

#include <QTest>

using namespace qm::web;

class TestTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types here must match the QFETCH calls in decodes(), because QTest looks
    // the columns up by name.
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        // With no byte order mark, the charset in the header decides.
        QTest::newRow("utf-8 by header")
            << QByteArray("dise\xc3\xb1o") << QByteArray("text/html; charset=UTF-8")
            << QStringLiteral("dise\u00f1o");
        // The expected typographic quotes come out only if the iso-8859-1 label is mapped to the
        // windows-1252 table, not read as plain Latin-1.
        QTest::newRow("latin-1 label reads as windows-1252")
            << QByteArray("\x93quoted\x94 \xe9") << QByteArray("text/html; charset=iso-8859-1")
            << QStringLiteral("\u201cquoted\u201d \u00e9");
        // The header names only a media type, so the leading mark alone chooses UTF-8, and the
        // mark is not part of the text.
        QTest::newRow("utf-8 bom without header")
            << QByteArray("\xef\xbb\xbf\xc3\xa9t\xc3\xa9") << QByteArray("text/html")
            << QStringLiteral("\u00e9t\u00e9");
        // An empty header lets the decoder look for a meta charset in the bytes, and the meta tag
        // itself stays in the output.
        QTest::newRow("meta charset")
            << QByteArray("<meta charset=\"windows-1252\"><p>\x80</p>") << QByteArray()
            << QStringLiteral("<meta charset=\"windows-1252\"><p>\u20ac</p>");
        // The http-equiv form carries its charset inside the content attribute.
        QTest::newRow("http-equiv charset")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=ISO-8859-1\">\xe9")
            << QByteArray()
            << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=ISO-8859-1\">\u00e9");
        // With no label anywhere, bytes that validate as UTF-8 are read as UTF-8.
        QTest::newRow("valid utf-8 unlabelled")
            << QByteArray("\xe2\x82\xac") << QByteArray() << QStringLiteral("\u20ac");
        // Unlabelled bytes that fail UTF-8 validation go to the single-byte fallback.
        QTest::newRow("invalid utf-8 falls back")
            << QByteArray("\xe9t\xe9") << QByteArray() << QStringLiteral("\u00e9t\u00e9");
        // An unrecognised label is ignored, so detection runs as if the page were unlabelled.
        QTest::newRow("unknown label falls back")
            << QByteArray("caf\xc3\xa9") << QByteArray("text/html; charset=x-nonsense")
            << QStringLiteral("caf\u00e9");
        // An empty body gives empty text even with a header.
        QTest::newRow("empty") << QByteArray() << QByteArray("text/html") << QString();

        // A byte order mark beats the header and the meta.
        QTest::newRow("utf-16le bom beats utf-8 header")
            << QByteArray("\xff\xfe<\0p\0>\0\xe9\0", 10) << QByteArray("text/html; charset=utf-8")
            << QStringLiteral("<p>\u00e9");
        // The length is passed explicitly, as in the row above, because the UTF-16 bytes contain
        // zero bytes that would end a C string early.
        QTest::newRow("utf-16be bom beats windows-1252 header")
            << QByteArray("\xfe\xff\0C\0a\0f\0\xe9", 10)
            << QByteArray("text/html; charset=windows-1252") << QStringLiteral("Caf\u00e9");
        QTest::newRow("utf-8 bom beats latin-1 header")
            << QByteArray("\xef\xbb\xbf\xc3\xa9") << QByteArray("text/html; charset=iso-8859-1")
            << QStringLiteral("\u00e9");
        // The mark also overrides a meta charset found in the body.
        QTest::newRow("utf-8 bom beats meta")
            << QByteArray("\xef\xbb\xbf<meta charset=\"windows-1252\">\xe2\x82\xac") << QByteArray()
            << QStringLiteral("<meta charset=\"windows-1252\">\u20ac");
        // Once a mark has fixed UTF-8, bad bytes give no reason to fall back, and each one becomes
        // U+FFFD.
        QTest::newRow("utf-8 bom keeps a bad byte as replacement")
            << QByteArray("\xef\xbb\xbf\xe9t\xe9") << QByteArray()
            << QStringLiteral("\ufffdt\ufffd");
        // A meta label naming UTF-16 on a body whose meta was readable as single bytes is taken as
        // UTF-8.
        QTest::newRow("meta utf-16 on a byte page reads as utf-8")
            << QByteArray("<meta charset=\"utf-16\">\xc3\xa9") << QByteArray()
            << QStringLiteral("<meta charset=\"utf-16\">\u00e9");

        // UTF-8 with a few ill-formed bytes stays UTF-8; a page that is mostly not UTF-8 does not.
        QTest::newRow("one bad byte in undeclared utf-8")
            << QByteArray("Caf\xc3\xa9 cr\xc3\xa8me \xff") << QByteArray()
            << QStringLiteral("Caf\u00e9 cr\u00e8me \ufffd");
        // A declared UTF-8 page keeps its label despite a stray byte.
        QTest::newRow("one bad byte in declared utf-8")
            << QByteArray("\xc3\xa9t\xc3\xa9 \x80") << QByteArray("text/html; charset=utf-8")
            << QStringLiteral("\u00e9t\u00e9 \ufffd");
        // An unfinished multi-byte sequence at the end counts as one bad byte and yields one
        // replacement character.
        QTest::newRow("truncated sequence at the end")
            << QByteArray("\xc3\xa9t\xc3\xa9 \xe2\x82") << QByteArray()
            << QStringLiteral("\u00e9t\u00e9 \ufffd");
        // One valid pair among many invalid bytes does not make the page UTF-8, so the pair comes
        // out as two separate characters.
        QTest::newRow("windows-1252 with one accidental utf-8 pair")
            << QByteArray("d\xe9j\xe0 \xc3\xa9t\xe9 \x93ok\x94") << QByteArray()
            << QStringLiteral("d\u00e9j\u00e0 \u00c3\u00a9t\u00e9 \u201cok\u201d");
        // The threshold case: bad bytes equal in number to the characters already tip the page to
        // windows-1252.
        QTest::newRow("as many bad bytes as characters reads as windows-1252")
            << QByteArray("caf\xc3\xa9 \xe9") << QByteArray()
            << QStringLiteral("caf\u00c3\u00a9 \u00e9");
        // Four-byte sequences count as valid; the byte after the bad lead byte is kept.
        QTest::newRow("four-byte character with a bad byte")
            << QByteArray("\xf0\x9f\x98\x80 \xf0\x9f\x98\x80 \xe2\x28") << QByteArray()
            << QStringLiteral("\U0001F600 \U0001F600 \ufffd(");
        // With only overlong and surrogate forms present, every byte is bad, so the whole body
        // reads as windows-1252.
        QTest::newRow("overlong and surrogate forms are bad bytes")
            << QByteArray("\xc0\xaf\xed\xa0\x80") << QByteArray()
            << QStringLiteral("\u00c0\u00af\u00ed\u00a0\u20ac");
    }
    void decodes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(decodePageBody(body, contentType), text);
    }
};

// GUI-less main, because decoding needs no widgets.
QTEST_GUILESS_MAIN(TestTextDecoding)
#include "test_textdecoding.moc"
