#include "browser/engineenvironment.h"
#include "browser/pageloader.h"
#include "support/loopbackserver.h"
#include "web/pagelinks.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::testing::LoopbackServer;

// The browser engine is the judge of the standard link reader: a generated page of tricky
// hrefs is loaded in it, and each link's href as the engine resolves it is compared with the
// reader's address (or, for an address that does not parse, the value as written, which is
// what the engine's href then gives).
namespace {

// href spellings: relative forms, backslashes, blanks, hosts, ports, schemes, escapes and
// character references (legacy names without ";" and their attribute rule included).
const char *const kHrefs[] = {
    "a.html",
    "./a.html",
    "../up.html",
    "../../../x",
    "/root",
    "//other.example/x",
    "///three/slashes",
    "?q=1",
    "#frag",
    "",
    " spaced.html ",
    "\tta\nb.html",
    "img\\logo.png",
    "\\\\server\\share",
    "/\\server/x",
    "http:rel.html",
    "http:/one.html",
    "https:other.example",
    "HTTP://UPPER.Example/Path",
    "http://h:80/",
    "http://h:0080/",
    "https://h:443/",
    "http://h:8080/",
    "http://h:/",
    "http://h:65536/",
    "http://h:8a/",
    "http://0x7f.1/",
    "http://2130706433/",
    "http://0300.0250.0.01/",
    "http://1.2.3.4./",
    "http://256.0.0.1/",
    "http://1.2.3.4.5/",
    "http://4294967296/",
    "http://1.2.3.09/",
    "http://1.2.3.a/",
    "http://[::1]/",
    "http://[0:0:0:0:0:0:0:1]/",
    "http://[1:0:0:2:0:0:0:3]/",
    "http://[::127.0.0.1]/",
    "http://[2001:DB8::1]:8080/",
    "http://[::1/",
    "http://[1::2::3]/",
    "http://b\xC3\xBC"
    "cher.example/",
    "http://%65xample.com/",
    "http://a%25b/",
    "http://a<b/",
    "http://a_b.example/",
    "http://user:pa:ss@h/",
    "http://a@b@c/",
    "http://user:@h/",
    "http://user@/",
    "http://",
    "/a b",
    "/a\"<>`{}|",
    "/%41%zz",
    "/\xC3\xBC",
    "/a/%2e%2E/b/%2e/c",
    "/a/b/..",
    "?a='b c'",
    "#a b<c>`",
    "/x?a=\xC3\xA9#\xC3\xA9",
    "mailto:Al@Example.COM",
    "javascript:void(0)",
    "data:text/plain,a b",
    "ftp://h/f",
    "file:///C|/x",
    "ws://h:80/",
    "tel:+1-555",
    "q?a=1&copy=2",
    "q?a=1&copy;=2",
    "q?&copy&r=1",
    "q?&amp;x",
    "q?&notit;",
    "q?&lt3",
    "q?&#128;&#x99;",
    "q?&#0;",
    "q?&apos;&hellip;",
    "caf&eacute;.html",
    "x&nbsp;y",
    "&#x2F;abs",
    "%2F%2F",
    "http://h/%2e%2e/x",
    "http://h/a/./b/../c",
    "http://h/a?b#c#d",
    "http://h?only",
    "http://h#only",
    "HTTPS://h/UPPER?Q#F",
    "http://h/\xE2\x82\xAC",
};

} // namespace

class TestLinkReading : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    QByteArray page;
    QString pagePath = u"/dir/sub/page.html"_s;

private slots:
    void initTestCase()
    {
        page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head>"
               "<body>\n";
        for (const char *href : kHrefs) {
            QByteArray value(href);
            value.replace('"', "&quot;");
            page += "<a href=\"" + value + "\">x</a>\n<A HREF='" + QByteArray(href) + "'>y</A>\n";
        }
        // Unquoted values and text that holds no links.
        page += "<a href=un&amp;quoted.html>u</a><a href=un&copy=1>v</a>"
                "<textarea><a href=no1.html></textarea><!-- <a href=no2.html> -->"
                "<template><a href=no3.html></template><script>'<a href=no4.html>'</script>"
                "</body></html>";
        server.routeHtml(pagePath, page);
    }

    void engineAndReaderAgree()
    {
        const QStringList unknown = differences(pagePath, page);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    }

    // Real pages: the Python documentation as Debian ships it.
    void realPages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("glossary") << u"glossary.html"_s;
        QTest::newRow("library index") << u"library/index.html"_s;
        QTest::newRow("urllib.parse") << u"library/urllib.parse.html"_s;
        QTest::newRow("html.parser") << u"library/html.parser.html"_s;
    }
    void realPages()
    {
        QFETCH(QString, file);
        QFile source(u"/usr/share/doc/python3.11/html/"_s + file);
        if (!source.open(QIODevice::ReadOnly))
            QSKIP("python3.11-doc is not installed");
        const QString path = u"/python/"_s + file;
        const QByteArray html = source.readAll();
        server.routeHtml(path, html);
        const QStringList unknown = differences(path, html);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    }

private:
    // Loads the page in the engine and lists where its hrefs and the reader's addresses
    // differ, other than the known differences.
    QStringList differences(const QString &path, const QByteArray &html)
    {
        const QString address = server.url(path);
        qm::browser::PageLoader loader;
        loader.setTimeoutSeconds(60);
        QSignalSpy loaded(&loader, &qm::browser::PageLoader::loaded);
        loader.load(QUrl(address));
        if (!loaded.wait(90000) || !loaded.at(0).at(0).toBool())
            return {u"the engine did not load "_s + address};
        const auto elements = loaded.at(0).at(1).value<qm::web::DocumentElements>();
        QStringList engine;
        for (const qm::web::DocumentElement &element : elements) {
            if (element.tagName == u"A")
                engine.append(element.value);
        }
        const QList<qm::web::PageLink> links =
            qm::web::readPageLinks(QString::fromUtf8(html), address);
        if (engine.size() != links.size())
            return {u"engine %1 links, reader %2"_s.arg(engine.size()).arg(links.size())};
        const QStringList known = knownDifferences(server.baseUrl());
        QStringList unknown;
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QString ours = links[i].address.isEmpty() ? links[i].value : links[i].address;
            const QString difference =
                u"%1: reader %2 | engine %3"_s.arg(links[i].value, ours, engine[i]);
            if (ours != engine[i] && !known.contains(difference))
                unknown.append(difference);
        }
        qInfo("%d links compared", int(links.size()));
        return unknown;
    }

    // Where the engine's own URL code differs from the standard the reader follows, each
    // with the standard's reading on the left.
    static QStringList knownDifferences(const QString &origin)
    {
        return {
            // The standard fails on a forbidden host code point; the engine escapes it.
            u"http://a<b/: reader http://a<b/ | engine http://a%3Cb/"_s,
            // An address that fails gives the attribute as written; the engine cuts it.
            u"http://: reader http:// | engine http:"_s,
            // "|" is not in the standard's path percent-encode set; the engine escapes it.
            u"/a\"<>`{}|: reader %1/a%22%3C%3E%60%7B%7D| | engine %1/a%22%3C%3E%60%7B%7D%7C"_s.arg(
                origin),
            // The standard keeps escapes as written; the engine decodes unreserved ones.
            u"/%41%zz: reader %1/%41%zz | engine %1/A%zz"_s.arg(origin),
            // The standard normalises a "|" drive letter to ":"; the engine escapes it.
            u"file:///C|/x: reader file:///C:/x | engine file:///C%7C/x"_s,
        };
    }
};

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestLinkReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_linkreading.moc"
