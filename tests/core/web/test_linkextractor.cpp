/*
 * Checks the link extraction that collects addresses from a page's href values. extractSiteLinks
 * rewrites its base argument to the site root and keeps links on that site. extractPageLinks
 * rewrites its base to a directory, keeps links under it and leaves out those whose addressKey is
 * in a known set. Both keep the order of first occurrence and drop duplicates that differ only in
 * letter case.
 */
#include "web/linkextractor.h"

#include <QTest>

using namespace qm::web;

namespace {

// A page with one anchor per href value, written as the values stand between the quotes.
QString pageWithHrefs(const QStringList &hrefs)
{
    // Each value is written between double quotes, the only quoting the scan reads, so every href
    // is seen exactly as given, blanks included.
    QString page = QStringLiteral("<html><body>\n");
    for (const QString &href : hrefs)
        page += QStringLiteral("<a href=\"") + href + QStringLiteral("\">link</a>\n");
    return page + QStringLiteral("</body></html>");
}

// The known set is built with addressKey, so the row with a capitalised known address tests
// exclusion without regard to case.
QSet<QString> keysOf(const QStringList &addresses)
{
    QSet<QString> keys;
    for (const QString &address : addresses)
        keys.insert(addressKey(address));
    return keys;
}

} // namespace

class TestLinkExtractor : public QObject
{
    Q_OBJECT

private slots:
    // The accepted endings are .htm, .html, .php, .asp, .js, .xml, .xhtml and a trailing slash, in
    // any letter case.
    void pageEnding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        const QStringList endings{QStringLiteral("a.htm"),   QStringLiteral("a.html"),
                                  QStringLiteral("a.php"),   QStringLiteral("a.asp"),
                                  QStringLiteral("a.js"),    QStringLiteral("a.xml"),
                                  QStringLiteral("a.xhtml"), QStringLiteral("dir/"),
                                  QStringLiteral("x.XHTML"), QStringLiteral("A.HTML")};
        for (const QString &value : endings)
            QTest::newRow(qPrintable(QStringLiteral("ending ") + value)) << value << true;
        // The endings count only with their dot: x.shtml has an s before html rather than ".html",
        // x.aspx ends in x, and a query after .php hides that ending.
        QTest::newRow("shtml") << QStringLiteral("x.shtml") << false;
        QTest::newRow("aspx") << QStringLiteral("x.aspx") << false;
        QTest::newRow("query") << QStringLiteral("page.php?id=3") << false;
        QTest::newRow("directory without slash") << QStringLiteral("docs") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void pageEnding()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(hasPageEnding(value), expected);
    }

    // extractSiteLinks takes its base by reference and rewrites it, and these rows check only that
    // rewrite. A missing scheme is added and everything after the host is cut, while the port and
    // the letter case stay; an empty base stays empty.
    void siteBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host alone gets scheme and slash")
            << QStringLiteral("host") << QStringLiteral("http://host/");
        QTest::newRow("page address is cut to the root")
            << QStringLiteral("http://host/dir/page.html") << QStringLiteral("http://host/");
        QTest::newRow("https keeps its scheme")
            << QStringLiteral("https://host") << QStringLiteral("https://host/");
        QTest::newRow("https page is cut to the root")
            << QStringLiteral("https://host/a/b.html") << QStringLiteral("https://host/");
        QTest::newRow("capital scheme is a scheme")
            << QStringLiteral("HTTP://Host/x") << QStringLiteral("HTTP://Host/");
        QTest::newRow("host with port")
            << QStringLiteral("127.0.0.1:8080/x/") << QStringLiteral("http://127.0.0.1:8080/");
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void siteBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The returned list is ignored; one page link is enough to run the call.
        extractSiteLinks(pageWithHrefs({QStringLiteral("a.html")}), base);
        QCOMPARE(base, expected);
    }

    void siteLinks_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("hrefs");
        QTest::addColumn<QStringList>("expected");
        const QString root = QStringLiteral("http://host/");
        // Every root-relative link collapses to the single entry "./" under the root, so
        // /about.html and /x/y.php together give one address.
        QTest::newRow("root-relative links become ./")
            << root << QStringList{QStringLiteral("/about.html"), QStringLiteral("/x/y.php")}
            << QStringList{QStringLiteral("http://host/./")};
        QTest::newRow("relative page") << root << QStringList{QStringLiteral("contact.html")}
                                       << QStringList{QStringLiteral("http://host/contact.html")};
        // A path that holds a slash but no page ending is taken as a directory and gets a trailing
        // slash. A bare word without a slash is dropped.
        QTest::newRow("directory gets a slash")
            << root << QStringList{QStringLiteral("docs/intro")}
            << QStringList{QStringLiteral("http://host/docs/intro/")};
        QTest::newRow("bare word dropped")
            << root << QStringList{QStringLiteral("docs")} << QStringList{};
        QTest::newRow("absolute on the site")
            << root << QStringList{QStringLiteral("http://host/a.php")}
            << QStringList{QStringLiteral("http://host/a.php")};
        QTest::newRow("other host dropped")
            << root << QStringList{QStringLiteral("http://other/a.php")} << QStringList{};
        QTest::newRow("www without scheme dropped")
            << root << QStringList{QStringLiteral("www.host/a.html")} << QStringList{};
        QTest::newRow("query, fragment, mailto, empty dropped")
            << root
            << QStringList{QStringLiteral("page.php?id=3"), QStringLiteral("#top"),
                           QStringLiteral("mailto:x"), QString()}
            << QStringList{};
        // A subdomain whose name contains the host is taken as written, with no slash added. A www
        // address on the host is dropped when its path lacks a page ending, and so is a www
        // address given without a scheme.
        QTest::newRow("subdomain repeating the host taken")
            << root << QStringList{QStringLiteral("http://blog.host")}
            << QStringList{QStringLiteral("http://blog.host")};
        QTest::newRow("www address without page ending dropped")
            << root << QStringList{QStringLiteral("http://www.host/x.cfm")} << QStringList{};
        // Duplicates are found without regard to case, and the spelling met first is the one
        // returned.
        QTest::newRow("case-insensitive duplicate spelled as first met")
            << root
            << QStringList{QStringLiteral("HTTP://HOST/A.HTML"),
                           QStringLiteral("http://host/a.html")}
            << QStringList{QStringLiteral("HTTP://HOST/A.HTML")};
        QTest::newRow("xhtml kept, shtml and aspx dropped")
            << root
            << QStringList{QStringLiteral("x.XHTML"), QStringLiteral("x.shtml"),
                           QStringLiteral("x.aspx")}
            << QStringList{QStringLiteral("http://host/x.XHTML")};
        // Blanks inside the quotes are trimmed before the value is judged.
        QTest::newRow("blanks inside the quotes are trimmed")
            << root << QStringList{QStringLiteral("  b.html  ")}
            << QStringList{QStringLiteral("http://host/b.html")};
        QTest::newRow("order of first occurrence")
            << root
            << QStringList{QStringLiteral("z.html"), QStringLiteral("a.html"),
                           QStringLiteral("z.html")}
            << QStringList{QStringLiteral("http://host/z.html"),
                           QStringLiteral("http://host/a.html")};
        // A second scheme inside a query neither ends the scan nor makes the link foreign. This
        // value ends in .html and is kept whole, and the next link still follows, whereas
        // page.php?id=3 above has no page ending and is dropped.
        QTest::newRow("redirect link with a second scheme does not stop the scan")
            << root
            << QStringList{QStringLiteral("go.php?u=http://other/x.html"), QStringLiteral("c.html")}
            << QStringList{QStringLiteral("http://host/go.php?u=http://other/x.html"),
                           QStringLiteral("http://host/c.html")};
        // The secure scheme counts wherever the plain one does.
        const QString secure = QStringLiteral("https://host/");
        // These rows repeat the plain-scheme cases with https, and the base's scheme is kept in
        // every result.
        QTest::newRow("https relative page")
            << secure << QStringList{QStringLiteral("contact.html")}
            << QStringList{QStringLiteral("https://host/contact.html")};
        QTest::newRow("https absolute on the site")
            << secure << QStringList{QStringLiteral("https://host/a.php")}
            << QStringList{QStringLiteral("https://host/a.php")};
        QTest::newRow("https other host dropped")
            << secure << QStringList{QStringLiteral("https://other/a.php")} << QStringList{};
        QTest::newRow("https subdomain repeating the host")
            << secure << QStringList{QStringLiteral("https://blog.host")}
            << QStringList{QStringLiteral("https://blog.host")};
        QTest::newRow("https www address without page ending dropped")
            << secure << QStringList{QStringLiteral("https://www.host/x.cfm")} << QStringList{};
        QTest::newRow("https root-relative") << secure << QStringList{QStringLiteral("/x.html")}
                                             << QStringList{QStringLiteral("https://host/./")};
    }
    void siteLinks()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, hrefs);
        QFETCH(QStringList, expected);
        QCOMPARE(extractSiteLinks(pageWithHrefs(hrefs), base), expected);
    }

    // The href scan reads only double-quoted text: after each href it takes whatever lies between
    // the next two double quotes, even when they belong to another attribute.
    void scanTakesDoubleQuotesOnly_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        // The single-quoted a.html is passed over, and the next double-quoted text, b.html, is
        // taken as the link.
        QTest::newRow("single quotes take the text between the next double quotes")
            << QStringLiteral("<a href='a.html'>A</a> <a href=\"b.html\">B</a>")
            << QStringList{QStringLiteral("http://host/b.html")};
        // The unquoted value is passed over, and the class attribute's quoted c.html is taken as
        // the link.
        QTest::newRow("unquoted value takes the next quoted text")
            << QStringLiteral("<a href=a.html class=\"c.html\">")
            << QStringList{QStringLiteral("http://host/c.html")};
        QTest::newRow("capital HREF is found")
            << QStringLiteral("<A HREF=\"up.html\">")
            << QStringList{QStringLiteral("http://host/up.html")};
        // An opening quote with no closing one stops the scan, so nothing is returned.
        QTest::newRow("no closing quote ends the scan")
            << QStringLiteral("<a href=\"a.html>") << QStringList{};
        QTest::newRow("no quote at all") << QStringLiteral("<a href=a.html>") << QStringList{};
        QTest::newRow("empty page") << QString() << QStringList{};
    }
    void scanTakesDoubleQuotesOnly()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        // base is a variable because extractSiteLinks rewrites it.
        QString base = QStringLiteral("http://host/");
        QCOMPARE(extractSiteLinks(page, base), expected);
    }

    // extractPageLinks rewrites its base too, but it only adds a missing scheme and a trailing
    // slash. Nothing is cut, so a page address ending in x.cfm becomes the directory x.cfm/.
    void pageBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("directory gets scheme and slash")
            << QStringLiteral("host/a/b") << QStringLiteral("http://host/a/b/");
        QTest::newRow("nothing is cut")
            << QStringLiteral("http://host/x.cfm") << QStringLiteral("http://host/x.cfm/");
        QTest::newRow("https stays")
            << QStringLiteral("https://host/a/") << QStringLiteral("https://host/a/");
        QTest::newRow("empty stays empty") << QString() << QString();
    }
    void pageBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The known set is empty; only the rewritten base is checked.
        extractPageLinks(pageWithHrefs({QStringLiteral("a.html")}), base, {});
        QCOMPARE(base, expected);
    }

    void pageLinks_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("hrefs");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("expected");
        const QString dir = QStringLiteral("http://host/a/b/");
        QTest::newRow("relative page")
            << dir << QStringList{QStringLiteral("c.html")} << QStringList{}
            << QStringList{QStringLiteral("http://host/a/b/c.html")};
        // A link that starts with the base's last directory has that directory dropped once:
        // b/c.html under /a/b/ gives /a/b/c.html, not /a/b/b/c.html.
        QTest::newRow("repeated directory removed")
            << dir << QStringList{QStringLiteral("b/c.html")} << QStringList{}
            << QStringList{QStringLiteral("http://host/a/b/c.html")};
        // Parent references are not resolved; ../x.html is appended as written.
        QTest::newRow("parent reference kept as written")
            << dir << QStringList{QStringLiteral("../x.html")} << QStringList{}
            << QStringList{QStringLiteral("http://host/a/b/../x.html")};
        // The known address differs only in letter case and still keeps k.html out.
        QTest::newRow("known address not returned, case ignored")
            << dir << QStringList{QStringLiteral("k.html"), QStringLiteral("n.html")}
            << QStringList{QStringLiteral("HTTP://HOST/A/B/K.HTML")}
            << QStringList{QStringLiteral("http://host/a/b/n.html")};
        QTest::newRow("no page ending dropped")
            << dir << QStringList{QStringLiteral("notes.txt")} << QStringList{} << QStringList{};
        QTest::newRow("bare word dropped")
            << dir << QStringList{QStringLiteral("sub")} << QStringList{} << QStringList{};
        QTest::newRow("sub directory with slash")
            << dir << QStringList{QStringLiteral("sub/more")} << QStringList{}
            << QStringList{QStringLiteral("http://host/a/b/sub/more/")};
        // Absolute links must lie under the base directory: /a/c.html sits beside it and the other
        // host lies outside it, so both are dropped.
        QTest::newRow("absolute outside the directory dropped")
            << dir
            << QStringList{QStringLiteral("http://host/a/c.html"),
                           QStringLiteral("http://other/x.html")}
            << QStringList{} << QStringList{};
        // A subdomain containing the host is returned even when its key is in the known set.
        QTest::newRow("subdomain repeating the host is taken, even when known")
            << dir << QStringList{QStringLiteral("http://blog.host/")}
            << QStringList{QStringLiteral("http://blog.host/")}
            << QStringList{QStringLiteral("http://blog.host/")};
        QTest::newRow("root directory is the host")
            << QStringLiteral("http://host/") << QStringList{QStringLiteral("host/p.html")}
            << QStringList{} << QStringList{QStringLiteral("http://host/p.html")};
        // Duplicates that differ only in case give one entry, spelled as first met.
        QTest::newRow("duplicates once")
            << dir << QStringList{QStringLiteral("c.html"), QStringLiteral("C.HTML")}
            << QStringList{} << QStringList{QStringLiteral("http://host/a/b/c.html")};
        QTest::newRow("https relative page")
            << QStringLiteral("https://host/a/b/") << QStringList{QStringLiteral("b/c.html")}
            << QStringList{} << QStringList{QStringLiteral("https://host/a/b/c.html")};
        QTest::newRow("https absolute in the directory")
            << QStringLiteral("https://host/a/")
            << QStringList{QStringLiteral("https://host/a/z.php")} << QStringList{}
            << QStringList{QStringLiteral("https://host/a/z.php")};
    }
    void pageLinks()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, hrefs);
        QFETCH(QStringList, known);
        QFETCH(QStringList, expected);
        QCOMPARE(extractPageLinks(pageWithHrefs(hrefs), base, keysOf(known)), expected);
    }

    // All 40000 links, more than the 32767 a signed 16-bit count can hold, must come back in
    // order, ending with the last one.
    void linksBeyondSixteenBitsAreKept()
    {
        QStringList hrefs;
        for (int i = 0; i < 40000; ++i)
            hrefs.append(QStringLiteral("p%1.html").arg(i));
        QString base = QStringLiteral("http://host/");
        const QStringList links = extractSiteLinks(pageWithHrefs(hrefs), base);
        QCOMPARE(links.size(), hrefs.size());
        QCOMPARE(links.last(), QStringLiteral("http://host/p39999.html"));
    }
};

QTEST_GUILESS_MAIN(TestLinkExtractor)
#include "test_linkextractor.moc"
