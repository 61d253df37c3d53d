/*
 * Tests the parts used to read a page. resourceKey and requestKey reduce an address to a
 * comparable key, and decodeCharacterReferences expands HTML references in text or in attribute
 * values. readStandardLinks and readPageLinks pull a and area hrefs out of markup and resolve them
 * against the page or its base, and isHtmlContentType decides whether a body counts as HTML. The
 * link rows show these steps layered: references in an href are decoded, the result is resolved
 * and encoded, and differing spellings of one address appear once.
 */
#include "web/characterreferences.h"
#include "web/pagelinks.h"
#include "web/resourcekey.h"
#include "web/standardlinks.h"

#include <QTest>

using namespace qm::web;

class TestStandardLinks : public QObject
{
    Q_OBJECT

private slots:
    void resourceKeys_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        // Only the scheme and host are lower-cased; the path keeps its case.
        QTest::newRow("scheme and host in lower case")
            << u"HTTP://Site.Example/A.html"_qs << u"http://site.example/A.html"_qs;
        // A scheme's default port is dropped, and other ports are kept.
        QTest::newRow("default port")
            << u"http://site.example:80/"_qs << u"http://site.example/"_qs;
        QTest::newRow("https default port")
            << u"https://site.example:443/a"_qs << u"https://site.example/a"_qs;
        QTest::newRow("other port kept")
            << u"http://site.example:8080/"_qs << u"http://site.example:8080/"_qs;
        QTest::newRow("empty path") << u"http://site.example"_qs << u"http://site.example/"_qs;
        // Dot segments are resolved, and a .. at the root stays at the root rather than failing.
        QTest::newRow("dot segments")
            << u"http://s/library/../faq/./x.html"_qs << u"http://s/faq/x.html"_qs;
        QTest::newRow("dot directory") << u"http://s/./"_qs << u"http://s/"_qs;
        QTest::newRow("trailing dot dot") << u"http://s/a/b/.."_qs << u"http://s/a/"_qs;
        QTest::newRow("climbing above the root")
            << u"http://s/../x.html"_qs << u"http://s/x.html"_qs;
        QTest::newRow("dot then dot dot")
            << u"http://s/docs/./c/../b.html"_qs << u"http://s/docs/b.html"_qs;
        QTest::newRow("fragment dropped") << u"http://s/a.html#top"_qs << u"http://s/a.html"_qs;
        QTest::newRow("query kept") << u"http://s/a.html?q=1#x"_qs << u"http://s/a.html?q=1"_qs;
        // In a non-web address the text after the scheme is lower-cased too.
        QTest::newRow("not a web address") << u"mailto:Al@X"_qs << u"mailto:al@x"_qs;
    }
    void resourceKeys()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(resourceKey(address), key);
    }

    // What goes on the wire: an address without a scheme is an http one, and two spellings
    // the network layer sends alike share the key.
    void requestKeys()
    {
        // The host is lower-cased and the fragment dropped, as in resourceKey.
        QCOMPARE(requestKey(u"Site.Example/a.html#x"_qs), u"http://site.example/a.html"_qs);
        // Port 80 and the .. segment are removed, and the bare query mark is kept.
        QCOMPARE(requestKey(u"http://s:80/x/../a.html?q"_qs), u"http://s/a.html?q"_qs);
        QCOMPARE(requestKey(u"mailto:x@y"_qs), u"mailto:x@y"_qs);
    }

    void characterReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named and numeric")
            << u"Caf&eacute; &amp; Bar &#8212;"_qs << u"Café & Bar —"_qs;
        QTest::newRow("hexadecimal") << u"&#x41;&#X42;"_qs << u"AB"_qs;
        QTest::newRow("beyond the basic plane") << u"&#128512;"_qs << u"\U0001F600"_qs;
        // A numeric reference ends at the first non-digit, even without a semicolon.
        QTest::newRow("numeric without semicolon") << u"&#65x"_qs << u"Ax"_qs;
        // lang is known only with its semicolon, so the query text is left alone.
        QTest::newRow("named needs its semicolon") << u"?a=1&lang=en"_qs << u"?a=1&lang=en"_qs;
        QTest::newRow("unknown name stays") << u"&bogus; &"_qs << u"&bogus; &"_qs;
        QTest::newRow("empty number stays") << u"&#; &#x;"_qs << u"&#; &#x;"_qs;
        // Values past U+10FFFF, surrogates and zero become U+FFFD, and so does a number too long
        // to hold.
        QTest::newRow("out of range") << u"&#1114112;&#xD800;&#0;"_qs << u"\uFFFD\uFFFD\uFFFD"_qs;
        QTest::newRow("huge number") << u"&#99999999999999999999;"_qs << u"\uFFFD"_qs;
        QTest::newRow("apostrophe and HTML5 names")
            << u"&apos;&NotNestedGreaterGreater;&fjlig;&nbsp;"_qs << u"'\u2AA2\u0338fj\u00A0"_qs;
        // Without a semicolon the longest legacy name wins, so &notit; decodes only not and keeps
        // it;.
        QTest::newRow("longest match") << u"&notit; &notin;"_qs << u"\u00ACit; \u2209"_qs;
        QTest::newRow("legacy name without semicolon")
            << u"&copy 2024 &ampx &lt3"_qs << u"\u00A9 2024 &x <3"_qs;
        // hellip is not a legacy name, so without its semicolon it stays as written.
        QTest::newRow("name that needs its semicolon")
            << u"&hellip &hellip;"_qs << u"&hellip \u2026"_qs;
        // AMP and COPY exist in those cases, while Amp does not.
        QTest::newRow("names are case-sensitive")
            << u"&AMP; &Amp; &COPY"_qs << u"& &Amp; \u00A9"_qs;
        // Numbers 128 to 159 are remapped as Windows-1252, except 0x81, which has no mapping there
        // and stays.
        QTest::newRow("Windows-1252 numbers")
            << u"&#128;&#x99;&#150;&#x81;&#159;"_qs << u"\u20AC\u2122\u2013\u0081\u0178"_qs;
        // Control characters and noncharacters other than zero pass through unchanged.
        QTest::newRow("controls and noncharacters stay")
            << u"&#x7F;&#xFFFF;&#13;"_qs << u"\u007F\uFFFF\r"_qs;
    }
    void characterReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(decodeCharacterReferences(text), decoded);
    }

    // Inside an attribute a legacy name without ";" stays when "=" or a letter or digit
    // follows it, so query strings keep their parameters.
    void attributeReferences_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("followed by =") << u"?a=1&copy=2"_qs << u"?a=1&copy=2"_qs;
        // An & after the name does not block decoding.
        QTest::newRow("followed by &") << u"&copy&r=1"_qs << u"\u00A9&r=1"_qs;
        QTest::newRow("followed by a letter") << u"&notx"_qs << u"&notx"_qs;
        QTest::newRow("with semicolon") << u"&copy;=2"_qs << u"\u00A9=2"_qs;
        // Nothing follows at the end of the value, so the legacy name is decoded.
        QTest::newRow("at the end") << u"a&amp"_qs << u"a&"_qs;
        QTest::newRow("amp before a name") << u"?x=1&amp;lang=en"_qs << u"?x=1&lang=en"_qs;
    }
    void attributeReferences()
    {
        QFETCH(QString, value);
        QFETCH(QString, decoded);
        QCOMPARE(decodeCharacterReferences(value, ReferenceContext::Attribute), decoded);
    }

    void links_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("links");
        const QString page = u"http://s/docs/page.html"_qs;
        // All quoting styles are read, as are upper-case tag and attribute names with blanks
        // around =. Relative values resolve against the page's directory.
        QTest::newRow("every quoting")
            << u"<a href=\"a.html\">1</a><a href='b.html'>2</a><a href=c.html>3</a>"
               "<A HREF = \"d.html\">4</A>"_qs
            << QStringList{u"http://s/docs/a.html"_qs, u"http://s/docs/b.html"_qs,
                           u"http://s/docs/c.html"_qs, u"http://s/docs/d.html"_qs};
        // An empty href and a fragment-only href both resolve to the page itself and appear only
        // once.
        QTest::newRow("relative forms")
            << u"<a href=\"/root.html\"><a href=\"./x.html\"><a href=\"../up.html\">"
               "<a href=\"sub/\"><a href=\"?q=2\"><a href=\"#top\"><a href=\"\">"_qs
            << QStringList{u"http://s/root.html"_qs,
                           u"http://s/docs/x.html"_qs,
                           u"http://s/up.html"_qs,
                           u"http://s/docs/sub/"_qs,
                           u"http://s/docs/page.html?q=2"_qs,
                           u"http://s/docs/page.html"_qs};
        // The dot segment, the fragment and the case of scheme and host differ, yet the three
        // spellings collapse into one entry.
        QTest::newRow("each once, spellings met")
            << u"<a href=\"x.html\"><a href=\"./x.html#a\"><a href=\"HTTP://S/docs/x.html\">"_qs
            << QStringList{u"http://s/docs/x.html"_qs};
        // Only the first base counts, and it applies to links before it as well; the second base
        // is ignored.
        QTest::newRow("base href, wherever it stands")
            << u"<a href=\"a.html\"><base href=\"http://s/other/\"><base href=\"/no/\">"_qs
            << QStringList{u"http://s/other/a.html"_qs};
        // A relative base is first resolved against the page.
        QTest::newRow("relative base") << u"<base href=\"../lib/\"><a href=\"a.html\">"_qs
                                       << QStringList{u"http://s/lib/a.html"_qs};
        // Values are reference-decoded before resolution, and the é is then percent-encoded as
        // UTF-8.
        QTest::newRow("area and character references")
            << u"<map><area href=\"m.html?a=1&amp;b=2\"></map><a href=\"caf&eacute;.html\">"_qs
            << QStringList{u"http://s/docs/m.html?a=1&b=2"_qs, u"http://s/docs/caf%C3%A9.html"_qs};
        // Only a and area hrefs count. Link elements and other attributes are skipped, a > inside
        // a quoted value does not end the tag, and a repeated href keeps its first value.
        QTest::newRow("other elements and attributes")
            << u"<link href=\"style.css\"><a name=\"x\" data-href=\"no.html\">"
               "<a title='a>b' href=\"yes.html\"><a href=\"first.html\" href=\"second.html\">"_qs
            << QStringList{u"http://s/docs/yes.html"_qs, u"http://s/docs/first.html"_qs};
        // Markup inside comments, script and style is not scanned for links.
        QTest::newRow("comments, scripts and styles")
            << u"<!-- <a href=\"c.html\"> --><script>var s='<a href=\"j.html\">';</script>"
               "<style>a{}</style><a href=\"k.html\">"_qs
            << QStringList{u"http://s/docs/k.html"_qs};
        // White space around the value, newlines included, is trimmed.
        QTest::newRow("white space in the value")
            << u"<a href=\"  sp.html\n\">"_qs << QStringList{u"http://s/docs/sp.html"_qs};
        // readStandardLinks keeps other schemes and hosts and does no filtering.
        QTest::newRow("other schemes and hosts are returned")
            << u"<a href=\"mailto:a@s\"><a href=\"http://other/x.html\">"
               "<a href=\"ftp://s/f\">"_qs
            << QStringList{u"mailto:a@s"_qs, u"http://other/x.html"_qs, u"ftp://s/f"_qs};
        // No links come from title, textarea, template (nesting counted), xmp, noframes, noscript
        // or script contents. A script closes only at a real script end tag in any case, and not
        // at scriptx.
        QTest::newRow("text that holds no markup")
            << u"<title><a href=t.html></title><textarea><a href=x.html></textarea>"
               "<template><template><a href=n.html></template><a href=m.html></template>"
               "<xmp><a href=p.html></xmp><noframes><a href=f.html></noframes>"
               "<noscript><a href=j.html></noscript>"
               "<Script type=x><a href=s.html></scriptx></SCRIPT ><a href=ok.html>"_qs
            << QStringList{u"http://s/docs/ok.html"_qs};
        // <!--> and <!---> close at once, and --!> also ends a comment. A doctype is skipped, <?
        // runs to the next > so d.html is hidden, and an end tag's attributes are ignored.
        QTest::newRow("comment forms")
            << u"<!--><a href=a.html><!---><a href=b.html><!-- x --!><a href=c.html>"
               "<!doctype html><?php <a href=d.html> ?><a href=e.html></a href=f.html>"_qs
            << QStringList{u"http://s/docs/a.html"_qs, u"http://s/docs/b.html"_qs,
                           u"http://s/docs/c.html"_qs, u"http://s/docs/e.html"_qs};
        // In this attribute, &reg followed by & is decoded and then encoded, while &copy and &lt
        // followed by = stay literal.
        QTest::newRow("legacy references in the value")
            << u"<a href=\"q?a=1&copy=2&reg&lt=3\">"_qs
            << QStringList{u"http://s/docs/q?a=1&copy=2%C2%AE&lt=3"_qs};
        // Backslashes act as slashes, and a same-scheme http: value is relative. Port 0080 is the
        // default and is dropped, a hex host is read as IPv4, a port over 65535 drops the link,
        // and extra slashes before a host are skipped.
        QTest::newRow("addresses as browsers read them")
            << u"<a href=\"img\\logo.png\"><a href=\"http:x.html\"><a href=\"//h2:0080/\">"
               "<a href=\"http://0x7f.1/\"><a href=\"http://h:99999/\"><a href=\"///y\">"_qs
            << QStringList{u"http://s/docs/img/logo.png"_qs, u"http://s/docs/x.html"_qs,
                           u"http://h2/"_qs, u"http://127.0.0.1/"_qs, u"http://y/"_qs};
        // A base that does not parse is ignored.
        QTest::newRow("a base that fails leaves the page's address")
            << u"<base href=\"http://[bad/\"><a href=\"a.html\">"_qs
            << QStringList{u"http://s/docs/a.html"_qs};
        // A tag cut off by the end of the text still yields its link.
        QTest::newRow("unclosed tag at the end")
            << u"<a href=\"x.html"_qs << QStringList{u"http://s/docs/x.html"_qs};
    }
    void links()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, links);
        QCOMPARE(readStandardLinks(html, u"http://s/docs/page.html"_qs), links);
    }

    // What the links command shows: each link with its element, value, rel and address or
    // the reason it is invalid.
    void pageLinks()
    {
        const QList<PageLink> links = readPageLinks(
            u"<A REL=nofollow HREF='a b.html'>x</A><area href=\"http://h:x/\" rel=\"next\">"_qs,
            u"http://s/docs/page.html"_qs);
        // Both links are listed, the invalid one included.
        QCOMPARE(links.size(), 2);
        // The element name is lower-cased, the value stays raw, and the address has its blank
        // percent-encoded.
        QCOMPARE(links[0].element, u"a"_qs);
        QCOMPARE(links[0].value, u"a b.html"_qs);
        QCOMPARE(links[0].rel, u"nofollow"_qs);
        QCOMPARE(links[0].address, u"http://s/docs/a%20b.html"_qs);
        QCOMPARE(links[1].element, u"area"_qs);
        QVERIFY(links[1].address.isEmpty());
        // An invalid port leaves the address empty and names the reason in failure.
        QCOMPARE(links[1].failure, u"port-invalid"_qs);
        QCOMPARE(links[1].rel, u"next"_qs);
    }

    void htmlContentTypes_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("html");
        QTest::newRow("html with charset") << u"text/html; charset=utf-8"_qs << true;
        QTest::newRow("upper case") << u"Text/HTML"_qs << true;
        QTest::newRow("xhtml") << u"application/xhtml+xml"_qs << true;
        // An absent content type counts as HTML. Parameters and case are ignored, and XHTML also
        // counts.
        QTest::newRow("none") << QString() << true;
        QTest::newRow("pdf") << u"application/pdf"_qs << false;
        QTest::newRow("plain text") << u"text/plain"_qs << false;
    }
    void htmlContentTypes()
    {
        QFETCH(QString, contentType);
        QFETCH(bool, html);
        QCOMPARE(isHtmlContentType(contentType), html);
    }
};

// QTEST_GUILESS_MAIN gives the slots a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestStandardLinks)
#include "test_standardlinks.moc"
