/*
 * Tests the sitemap reader and writer. readSitemap is fed plain, gzipped, broken and oversized
 * bodies, and each result's kind, kept addresses and ordered problem messages are checked. Address
 * and byte limits from SitemapLimits are exercised in both plain and gzip form, and
 * sitemapsInRobots is checked on robots text. saveSitemap writes into temporary folders; its files
 * are validated against the protocol's schemas with xmllint and read back with readSitemap, so the
 * writer and the reader must agree. The schema checks need xmllint on the path and SITEMAP_SCHEMAS
 * defined as a string literal at build time.
 */
#include "sitemap/sitemapreader.h"
#include "sitemap/sitemapwriter.h"
#include "support/gzipped.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using qm::sitemap::readSitemap;
using qm::sitemap::SitemapFile;
using qm::sitemap::SitemapLimits;

namespace {

// Builds a complete urlset with one url entry per string, each carrying the same lastmod. Strings
// are pasted in raw, so callers pass already-escaped text such as &amp; and may add blanks to test
// trimming.
QByteArray urlset(const QStringList &locs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const QString &loc : locs)
        xml += "<url><loc>" + loc.toUtf8() + "</loc><lastmod>2026-01-01</lastmod></url>\n";
    // The closing tag always makes the document well formed, so rows that need broken XML write
    // their own bytes.
    return xml + "</urlset>\n";
}

// Gives count distinct addresses ending in 0 to count-1. For example, numbered(3) ends in /p/0,
// /p/1 and /p/2. Tests use it both to build input and to build the expected list, so equal counts
// give equal lists.
QStringList numbered(int count)
{
    QStringList addresses;
    addresses.reserve(count);
    for (int i = 0; i < count; ++i)
        addresses.append(QStringLiteral("https://example.com/p/%1").arg(i));
    return addresses;
}

// xmllint's verdict on a file against one of the protocol's schemas.
QString schemaErrors(const QString &path, const QString &schema)
{
    QProcess lint;
    // SITEMAP_SCHEMAS is joined to "/" by literal concatenation, so it must be a string literal.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                           QStringLiteral(SITEMAP_SCHEMAS "/") + schema, path});
    // If xmllint cannot start, waitForFinished returns false at once, so a missing tool yields a
    // non-empty text and fails the schema checks rather than passing them.
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    // An empty result means valid, which is why tests compare it with QString(). Otherwise a
    // failure prints xmllint's own messages.
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as empty bytes, so later comparisons fail visibly instead of the
    // helper aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSitemapFiles : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("problems"); // each the start of one problem, in order

        // The expected pair for the next two rows: the blanks and newline around the first loc are
        // gone and &amp; is decoded to &.
        const QStringList two{u"https://example.com/"_qs, u"https://example.com/a?b=1&c=2"_qs};
        QTest::newRow("urlset, locs trimmed and unescaped")
            << urlset({u"  https://example.com/\n"_qs, u"https://example.com/a?b=1&amp;c=2"_qs})
            << int(SitemapFile::Kind::UrlSet) << two << QStringList();
        // Only the body is passed to readSitemap, so the reader must recognise compression from
        // the bytes themselves.
        QTest::newRow("gzip urlset")
            << qm::testing::gzipped(
                   urlset({u"https://example.com/"_qs, u"https://example.com/a?b=1&amp;c=2"_qs}))
            << int(SitemapFile::Kind::UrlSet) << two << QStringList();
        // An index root gives Kind::Index with its child loc values as the addresses; a lastmod on
        // one child changes nothing.
        QTest::newRow("index")
            << QByteArray("<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                          "<sitemap><loc>https://example.com/s1.xml.gz</loc></sitemap>"
                          "<sitemap><loc>https://example.com/s2.xml</loc>"
                          "<lastmod>2026-01-01</lastmod></sitemap></sitemapindex>")
            << int(SitemapFile::Kind::Index)
            << QStringList{u"https://example.com/s1.xml.gz"_qs, u"https://example.com/s2.xml"_qs}
            << QStringList();
        // Each bad entry is dropped and adds one problem in document order, while the valid entry
        // is kept. Problems are matched by prefix, so the ftp one is checked only up to "ftp:".
        QTest::newRow("addresses that are not absolute web ones are refused, the rest kept")
            << urlset({u"/relative"_qs, u"ftp://example.com/file"_qs, u""_qs,
                       u"https://example.com/ok"_qs})
            << int(SitemapFile::Kind::UrlSet) << QStringList{u"https://example.com/ok"_qs}
            << QStringList{u"not an absolute http(s) address: \"/relative\""_qs,
                           u"not an absolute http(s) address: \"ftp:"_qs,
                           u"not an absolute http(s) address: \"\""_qs};
        QTest::newRow("not XML") << QByteArray("just some words\n")
                                 << int(SitemapFile::Kind::Unreadable) << QStringList()
                                 << QStringList{u"not XML"_qs};
        QTest::newRow("a page, not a sitemap")
            << QByteArray("<html><body>Not found</body></html>")
            << int(SitemapFile::Kind::Unreadable) << QStringList()
            << QStringList{u"not a sitemap: the root element is <html>"_qs};
        // The third loc is never closed, so parsing fails there. The two addresses read before it
        // are still returned, the kind stays UrlSet and one "broken XML" problem is added.
        QTest::newRow("broken XML keeps what came before")
            << QByteArray("<urlset><url><loc>https://example.com/a</loc></url><url><loc>"
                          "https://example.com/b</loc></url><url><loc>oops</url></urlset>")
            << int(SitemapFile::Kind::UrlSet)
            << QStringList{u"https://example.com/a"_qs, u"https://example.com/b"_qs}
            << QStringList{u"broken XML"_qs};
        QTest::newRow("damaged gzip")
            << (QByteArray("\x1f\x8b\x08\x00", 4) + "garbage that is no deflate stream")
            << int(SitemapFile::Kind::Unreadable) << QStringList()
            << QStringList{u"damaged gzip file"_qs};
    }

    void reading()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, problems);
        // Default limits apply here.
        const SitemapFile file = readSitemap(body);
        QCOMPARE(int(file.kind), kind);
        QCOMPARE(file.addresses, addresses);
        // The counts are compared first so that at(i) below stays in range for both lists.
        QCOMPARE(file.problems.size(), problems.size());
        // Each message is checked by prefix only, leaving the detail after it free to change; a
        // failure prints every message.
        for (qsizetype i = 0; i < problems.size(); ++i)
            QVERIFY2(file.problems.at(i).startsWith(problems.at(i)),
                     qPrintable(file.problems.join(u'\n')));
    }

    // One address past the protocol's 50,000: the first 50,000 are kept and the limit named.
    void addressLimit_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }

    void addressLimit()
    {
        QFETCH(bool, compressed);
        // One more address than the default limit, built from numbered so the expected entries are
        // known.
        const QStringList all = numbered(SitemapLimits::kMaxAddresses + 1);
        const QByteArray xml = urlset(all);
        const SitemapFile file = readSitemap(compressed ? qm::testing::gzipped(xml) : xml);
        QCOMPARE(file.kind, SitemapFile::Kind::UrlSet);
        QCOMPARE(file.addresses.size(), SitemapLimits::kMaxAddresses);
        // The last kept entry is the one at index kMaxAddresses - 1, so the reader keeps the first
        // addresses in order.
        QCOMPARE(file.addresses.constLast(), all.at(SitemapLimits::kMaxAddresses - 1));
        QCOMPARE(file.problems,
                 QStringList{u"more than 50,000 addresses: the rest is not read"_qs});
    }

    // Past the byte limit the file is read up to it: the whole entries before it count, and
    // the cut end is no XML error of its own.
    void byteLimit_data() { addressLimit_data(); }

    void byteLimit()
    {
        QFETCH(bool, compressed);
        const QByteArray xml = urlset(numbered(100));
        const qsizetype cut = xml.indexOf("https://example.com/p/40<") + 10;
        SitemapLimits limits;
        limits.maxBytes = cut;
        // The gzip row uses the same cut and expects the same 40 addresses, so maxBytes must count
        // bytes after decompression.
        const SitemapFile file = readSitemap(compressed ? qm::testing::gzipped(xml) : xml, limits);
        QCOMPARE(file.addresses, numbered(40));
        QCOMPARE(file.problems.size(), 1);
        QVERIFY2(file.problems.constFirst().startsWith(u"larger than"_qs),
                 qPrintable(file.problems.join(u'\n')));
    }

    void robotsLines_data()
    {
        QTest::addColumn<QString>("robots");
        QTest::addColumn<QStringList>("sitemaps");
        // Sitemap lines are taken from anywhere in the file and in any letter case, with or
        // without a blank after the colon. A trailing "#" comment is cut off.
        QTest::newRow("outside and inside groups, any case, comments dropped")
            << u"Sitemap: https://example.com/a.xml\nUser-agent: *\nDisallow: /x\n"
               "SITEMAP:https://example.com/b.xml.gz # the news\n"_qs
            << QStringList{u"https://example.com/a.xml"_qs, u"https://example.com/b.xml.gz"_qs};
        // A relative address is dropped, a CRLF ending is handled and a repeat is kept once, at
        // its first position.
        QTest::newRow("relative and repeated ones dropped")
            << u"Sitemap: /c.xml\nsitemap: https://example.com/a.xml\r\n"
               "Sitemap: https://example.com/a.xml\n"_qs
            << QStringList{u"https://example.com/a.xml"_qs};
        QTest::newRow("none") << u"User-agent: *\nAllow: /\n"_qs << QStringList();
    }

    void robotsLines()
    {
        QFETCH(QString, robots);
        QFETCH(QStringList, sitemaps);
        // The comparison is on an ordered list, so the order of the lines matters.
        QCOMPARE(qm::sitemap::sitemapsInRobots(robots), sitemaps);
    }

    // One file while the pages fit; each address escaped, read back as written.
    void writesOneValidFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sitemap.xml"_qs);
        const QStringList pages{u"https://example.com/"_qs, u"https://example.com/a?b=1&c='2'"_qs,
                                u"https://example.com/caf%C3%A9#top"_qs};
        const qm::store::SaveResult saved =
            qm::sitemap::saveSitemap(path, pages, u"https://example.com/"_qs);
        QVERIFY2(saved, qPrintable(saved.errorText()));
        // Only the one file exists afterwards: no index, no children and no leftover temporary
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"sitemap.xml"_qs});
        QCOMPARE(schemaErrors(path, u"sitemap.xsd"_qs), QString());
        const QByteArray written = contentsOf(path);
        // The writer escapes & as &amp; and the apostrophe as &apos;.
        QVERIFY(written.contains("a?b=1&amp;c=&apos;2&apos;"));
        const SitemapFile read = readSitemap(written);
        // The read-back list matches the input exactly, so the percent escape and the fragment
        // pass through unchanged.
        QCOMPARE(read.addresses, pages);
        QVERIFY(read.problems.isEmpty());
    }

    // Past the address limit (lowered here), an index names child files beside it.
    void splitsIntoAnIndex()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.xml"_qs);
        const QStringList pages = numbered(5);
        SitemapLimits limits;
        // With 5 pages and at most 2 per file, the writer must produce ceil(5/2) = 3 children
        // holding 2, 2 and 1 addresses.
        limits.maxAddresses = 2;
        const qm::store::SaveResult saved =
            qm::sitemap::saveSitemap(path, pages, u"https://example.com/"_qs, limits);
        QVERIFY2(saved, qPrintable(saved.errorText()));
        // Children are named from the index's base name plus -1, -2 and so on, beside it.
        // entryList sorts by name, so out.xml comes last.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{u"out-1.xml"_qs, u"out-2.xml"_qs, u"out-3.xml"_qs, u"out.xml"_qs}));
        QCOMPARE(schemaErrors(path, u"siteindex.xsd"_qs), QString());
        const SitemapFile index = readSitemap(contentsOf(path));
        QCOMPARE(index.kind, SitemapFile::Kind::Index);
        // Each index entry is the base address followed by a child's file name.
        QCOMPARE(index.addresses, (QStringList{u"https://example.com/out-1.xml"_qs,
                                               u"https://example.com/out-2.xml"_qs,
                                               u"https://example.com/out-3.xml"_qs}));
        QStringList readBack;
        for (int i = 1; i <= 3; ++i) {
            const QString child = dir.filePath(QStringLiteral("out-%1.xml").arg(i));
            QCOMPARE(schemaErrors(child, u"sitemap.xsd"_qs), QString());
            const SitemapFile file = readSitemap(contentsOf(child));
            QVERIFY(file.addresses.size() <= 2);
            readBack += file.addresses;
        }
        // Joining the children's addresses in file order gives back the pages, so splitting keeps
        // their order and loses none.
        QCOMPARE(readBack, pages);
    }

    void failedWriteSaysWhy()
    {
        QTemporaryDir dir;
        // The parent folders do not exist, and saveSitemap must not create them.
        const QString path = dir.filePath(u"missing/folder/sitemap.xml"_qs);
        const qm::store::SaveResult saved =
            qm::sitemap::saveSitemap(path, numbered(3), u"https://example.com/"_qs);
        QVERIFY(!saved);
        QVERIFY(!saved.errorText().isEmpty());
        // A failed write leaves no file at the target path.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestSitemapFiles)
#include "test_sitemapfiles.moc"
