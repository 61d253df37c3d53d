/*
 * Runs readHtmlFacts over small HTML strings and checks what it returns: the title, description
 * and h1 texts, word counts, head tags, links, resolved addresses and indexability. It also checks
 * the helpers codePointLength, canonicalFromLinkHeader, contentHashOf and simhash. Each
 * data-driven slot pairs a _data method, which adds named columns and rows, with a slot that
 * fetches each row and compares it through QTEST, so the column names must match in both. Every
 * page is read as if it was fetched from kPage. textsByPlace also passes an HtmlTexts
 * out-parameter to collect texts by place in the same read, and indexability fills a PageFacts by
 * hand before calling readPageFacts.
 */
#include "audit/htmlfacts.h"
#include "audit/pagefactsreader.h"
#include "audit/textmeasure.h"

#include <QTest>

using namespace qm::audit;

namespace {

// Every read here resolves against this address: its https scheme makes http parts count as mixed
// content, and a bare relative link such as a.html lands in /dir/.
const QString kPage = u"https://site.example/dir/page.html"_qs;

} // namespace

class TestHtmlFacts : public QObject
{
    Q_OBJECT

private slots:
    // The texts a search engine shows: whole, decoded, whitespace made one space.
    void texts_data()
    {
        // QTEST looks values up by these names, and each newRow below must stream its values in
        // this column order.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("h1");
        QTest::newRow("plain") << u"<title>Home</title><meta name=description content=Hi>"
                                  "<h1>Welcome</h1>"_qs
                               << u"Home"_qs << u"Hi"_qs << QStringList{u"Welcome"_qs};
        // Quotes and an equals sign inside the title stay as text, and the upper-case TITLE tag
        // still matches.
        QTest::newRow("title with quotes read whole")
            << u"<TITLE>=HYPERLINK(\"http://x\")</TITLE>"_qs << u"=HYPERLINK(\"http://x\")"_qs
            << QString() << QStringList();
        // The entities decode (&eacute; to é, &amp; to &), each run of newline, tab and spaces
        // becomes one space, and the ends are trimmed; the meta still matches with its content
        // before its name and the name capitalised.
        QTest::newRow("references and whitespace")
            << u"<title>\n  Caf&eacute;\t&amp;   Bar </title>"
               "<meta content=\"A &lt;b&gt;\n text\" name=\"Description\">"_qs
            << u"Café & Bar"_qs << u"A <b> text"_qs << QStringList();
        // Title and description keep only the first match, while h1 gathers every match, as the
        // next row shows.
        QTest::newRow("first title and description only")
            << u"<title>One</title><title>Two</title><meta name=description content=a>"
               "<meta name=description content=b>"_qs
            << u"One"_qs << u"a"_qs << QStringList();
        // The inline em markup is dropped from the heading text, the newline folds into a space,
        // and the h2 is left out of h1.
        QTest::newRow("headings with markup inside")
            << u"<h1>Big <em>news</em>\n today</h1><h1>Second</h1><h2>x</h2>"_qs << QString()
            << QString() << QStringList{u"Big news today"_qs, u"Second"_qs};
        QTest::newRow("commented title is no title")
            << u"<!-- <title>Hidden</title> --><title>Shown</title>"_qs << u"Shown"_qs << QString()
            << QStringList();
        // A title reads as a browser's document.title.
        QTest::newRow("only ascii whitespace collapsed in a title")
            << u"<title>\n&nbsp;a \t&#10;b&nbsp;\u2003</title>"_qs << u"\u00a0a b\u00a0\u2003"_qs
            << QString() << QStringList();
        // A NUL character inside the title comes back as U+FFFD.
        QTest::newRow("nul in a title")
            << u"<title>a\0b</title>"_qs << u"a\ufffdb"_qs << QString() << QStringList();
        // Only a real title end tag closes the title: </titles> stays text, while </TITLE x>
        // closes it even with an attribute, so the trailing c is dropped.
        QTest::newRow("end tag look-alikes are title text")
            << u"<title>a</titles>b</TITLE x>c"_qs << u"a</titles>b"_qs << QString()
            << QStringList();
        // <!--> and <!---> each end at once and --!> also ends a comment, so the title after them
        // is still read.
        QTest::newRow("short comments end at once")
            << u"<!--><!---><!-- x --!><title>Shown</title>"_qs << u"Shown"_qs << QString()
            << QStringList();
        // Tags inside xmp, iframe and noembed are raw text, so none of those three titles counts.
        QTest::newRow("raw text holds no title")
            << u"<body><xmp><title>a</title></xmp><iframe><title>b</title></iframe>"
               "<noembed><title>c</title></noembed><title>Shown</title>"_qs
            << u"Shown"_qs << QString() << QStringList();
        // A title inside svg belongs to the drawing, even after a self-closed <svg/>, so only the
        // later title is the page's.
        QTest::newRow("svg title is no page title")
            << u"<body><svg/><svg><title>Icon</title></svg><title>Page</title>"_qs << u"Page"_qs
            << QString() << QStringList();
    }
    void texts()
    {
        QFETCH(QString, html);
        const HtmlFacts facts = readHtmlFacts(html, kPage);
        QTEST(facts.title, "title");
        QTEST(facts.description, "description");
        QTEST(facts.h1, "h1");
    }

    // Length counts Unicode code points, not UTF-16 units: ï counts once, giving 5 for naïve, and
    // the emoji takes two QString units but still counts one, so the last string gives 3.
    void lengthsCountCodePoints()
    {
        QCOMPARE(codePointLength(u"na\u00efve"), 5);
        QCOMPARE(codePointLength(QString::fromUcs4(U"\U0001F600ab", 3)), 3);
    }

    void wordCount_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("words");
        QTest::newRow("body words") << u"<body><p>one two</p><p>three</p></body>"_qs << 3;
        // foo<b>bar</b> reads as the single word foobar, and baz is the second word.
        QTest::newRow("inline tags keep a word whole") << u"<body>foo<b>bar</b> baz</body>"_qs << 2;
        QTest::newRow("block tags part words") << u"<body><p>one</p><p>two</p></body>"_qs << 2;
        // A token with no letter or digit, such as the hyphen, the em dash or !!, is no word; a, b
        // and 3 make the count 3.
        QTest::newRow("punctuation alone is no word") << u"<body>a - b &mdash; 3 !!</body>"_qs << 3;
        // Head text, style, script, noscript, template and comment contents are all skipped, which
        // leaves only one and two.
        QTest::newRow("hidden parts left out")
            << u"<head><title>t w</title><style>p{}</style></head><body>one<script>var a = "
               "1;</script><noscript>no js</noscript><template>tmp</template><!-- c d -->"
               " two</body>"_qs
            << 2;
        // Accented Latin, CJK and Arabic-Indic digits are each a word: diseño, 日本 and ١٢ give 3.
        QTest::newRow("letters of every script") << u"<body>diseño 日本 ١٢</body>"_qs << 3;
    }
    void wordCount()
    {
        QFETCH(QString, html);
        QTEST(readHtmlFacts(html, kPage).wordCount, "words");
    }

    // The texts by place a comparison of pages reads in the same pass: hidden parts left out.
    void textsByPlace()
    {
        HtmlTexts texts;
        // Traced: h2 holds the two visible h2 texts, including the unclosed last one; the
        // template's h2 and alt are hidden. headingCount 4 is h1, two h2 and h3, with the h6 in
        // noscript left out. The alt ' A  shoe ' is trimmed and collapsed, the empty and missing
        // alts add nothing, and alts stay out of body. imagesWithoutAlt counts only the img with
        // no alt attribute at all.
        const HtmlFacts facts = readHtmlFacts(
            u"<head><title>T</title></head><body><h1>One</h1><h2>Shoe <b>&amp;</b>\n care</h2>"
            "<p>red <img alt=' A  shoe '> shoes<img alt=''><img></p><h3>x</h3>"
            "<template><h2>no</h2><img alt=hid></template><noscript><h6>n</h6></noscript>"
            "<h2>open"_qs,
            kPage, &texts);
        QCOMPARE(texts.h2, (QStringList{u"Shoe & care"_qs, u"open"_qs}));
        QCOMPARE(texts.imageAlts, QStringList{u"A shoe"_qs});
        QCOMPARE(texts.headingCount, 4);
        QCOMPARE(texts.body, u"One Shoe & care red shoes x open"_qs);
        QCOMPARE(facts.h2Count, 2);
        QCOMPARE(facts.imagesWithoutAlt, 1);
    }

    void headFacts()
    {
        const QString html =
            u"<!DOCTYPE html><html lang=\"de-CH\"><head>"
            "<base href=\"/base/\">"
            "<meta name=\"robots\" content=\"noindex, follow\">"
            "<meta http-equiv=\"Refresh\" content=\"5; url=/next\">"
            "<link rel=\"canonical\" href=\"canon.html#x\">"
            "<link rel=\"alternate\" hreflang=\"fr\" href=\"https://site.example/fr/\">"
            "<link rel=\"alternate\" hreflang=\"x-default\" href=\"/\">"
            "<link rel=\"stylesheet\" href=\"http://cdn.example/a.css\">"
            "<script type=\"application/ld+json\">{\"@context\":\"x\",\"@graph\":["
            "{\"@type\":\"Organization\"},{\"@type\":[\"WebPage\",\"Thing\"]}]}"
            "</script>"
            "<script type=\"application/ld+json\">[{\"@type\":\"Article\"}, not json"
            "</script>"
            "<script type=\"application/ld+json\">{\"@type\":\"Article\"}</script>"
            "</head><body>"
            "<img src=\"http://site.example/a.png\"><img src=/b.png alt=\"\">"
            "<script src=\"https://site.example/s.js\"></script>"
            "</body></html>"_qs;
        const HtmlFacts facts = readHtmlFacts(html, kPage);
        QCOMPARE(facts.lang, u"de-CH"_qs);
        QCOMPARE(facts.metaRobots, u"noindex, follow"_qs);
        QCOMPARE(facts.metaRefresh, u"5; url=/next"_qs);
        // The canonical resolves against the base href /base/, not the page's /dir/, and its #x
        // fragment is dropped.
        QCOMPARE(facts.canonical, u"https://site.example/base/canon.html"_qs);
        const QList<Hreflang> hreflang{{u"fr"_qs, u"https://site.example/fr/"_qs},
                                       {u"x-default"_qs, u"https://site.example/"_qs}};
        // Each hreflang keeps its code and resolves its href, so x-default's / becomes the site
        // root.
        QCOMPARE(facts.hreflang, hreflang);
        // Types come from the @graph members and from @type arrays, in order; the second script is
        // not valid JSON and adds nothing, so the single Article comes from the third.
        QCOMPARE(facts.structuredData,
                 (QStringList{u"Organization"_qs, u"WebPage"_qs, u"Thing"_qs, u"Article"_qs}));
        // Of the two body images, only the one without an alt attribute counts; alt="" counts as
        // present.
        QCOMPARE(facts.imagesWithoutAlt, 1);
        // On an https page, the http stylesheet and image are listed in document order, and the
        // https script is not.
        QCOMPARE(facts.mixedContent,
                 (QStringList{u"http://cdn.example/a.css"_qs, u"http://site.example/a.png"_qs}));
        // An http page loading http parts is not mixed.
        QVERIFY(readHtmlFacts(html, u"http://site.example/"_qs).mixedContent.isEmpty());
    }

    void links()
    {
        const QString html =
            u"<body><a href=\"/a.html#top\">Read <b>more</b>\n here</a>"
            "<a href=\"a.html\">again</a>"
            "<a href=\"b.html\" rel=\"nofollow ugc\"><img src=x.png alt=\"Logo\"></a>"
            "<map><area href=\"/c.html\" alt=\"Region\"></map>"
            "<a href=\"mailto:x@y\">mail</a><a href=\"https://other.example/\">out</a>"
            "<script>document.write('<a href=\"/d.html\">x</a>')</script>"
            "<a href=\"/e.html\">unclosed"_qs;
        // Fragments are dropped, mailto and script-written anchors give no link, an image's alt
        // becomes the link text, area elements are links, rel is kept as written, and an anchor
        // still open at the end still yields a link.
        const QList<PageLink> expected{
            {u"https://site.example/a.html"_qs, u"Read more here"_qs, QString()},
            {u"https://site.example/dir/a.html"_qs, u"again"_qs, QString()},
            {u"https://site.example/dir/b.html"_qs, u"Logo"_qs, u"nofollow ugc"_qs},
            {u"https://site.example/c.html"_qs, u"Region"_qs, QString()},
            {u"https://other.example/"_qs, u"out"_qs, QString()},
            {u"https://site.example/e.html"_qs, u"unclosed"_qs, QString()},
        };
        QCOMPARE(readHtmlFacts(html, kPage).links, expected);
    }

    // Links, the canonical and the base are resolved as a browser resolves them, so the audit's
    // links name the addresses the crawl fetched.
    void addressesAsABrowserReadsThem_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("expected");
        // Backslashes read as slashes, relative to the base folder /base/.
        QTest::newRow("backslash")
            << u"sub\\p.html"_qs << u"https://site.example/base/sub/p.html"_qs;
        QTest::newRow("scheme-relative")
            << u"//other.example/x"_qs << u"https://other.example/x"_qs;
        // A same-scheme reference with no slashes resolves like a relative path.
        QTest::newRow("same scheme, no slashes")
            << u"https:q.html"_qs << u"https://site.example/base/q.html"_qs;
        // Hex and shortened IPv4 hosts are written out in full dotted form.
        QTest::newRow("IPv4 in hex") << u"http://0x7f.1/"_qs << u"http://127.0.0.1/"_qs;
        // Percent-encoded dots form a .. segment, which cancels a/.
        QTest::newRow("encoded dot segment")
            << u"a/%2e%2E/b.html"_qs << u"https://site.example/base/b.html"_qs;
        // A port above the valid range or a non-http scheme gives an empty string, and then no
        // link.
        QTest::newRow("port out of range") << u"http://h.example:65536/"_qs << QString();
        QTest::newRow("not http") << u"javascript:void(0)"_qs << QString();
    }

    void addressesAsABrowserReadsThem()
    {
        QFETCH(QString, href);
        QFETCH(QString, expected);
        // The same href goes into both a canonical and an anchor under a /base/ base, so both
        // readings must give the expected address.
        const QString html = u"<head><base href=\"/base/\"><link rel=canonical href=\""_qs + href +
                             u"\"></head><body><a href=\""_qs + href + u"\">x</a>"_qs;
        const HtmlFacts facts = readHtmlFacts(html, kPage);
        QCOMPARE(facts.canonical, expected);
        if (expected.isEmpty())
            QVERIFY(facts.links.isEmpty());
        else
            QCOMPARE(facts.links.value(0).to, expected);
        // The Link header gets the base folder as its page address, so its result must match the
        // base-resolved HTML result.
        QCOMPARE(canonicalFromLinkHeader(QString(u"<"_qs + href + u">; rel=canonical"_qs),
                                         u"https://site.example/base/"_qs),
                 expected);
    }

    // Links and their texts as a browser reads them.
    void linksAsBrowsersRead()
    {
        const QString html =
            u"<body><a href=\"/q?a=1&copy=2&amp;b\">attribute rule</a>"
            "<a href=/open>left open<a href=/next>next</a>"
            "<template><a href=/t>t</a></template><noscript><a href=/n>n</a></noscript>"
            "<a href=/s>x<script>1</script>y<style>a{}</style>z</a>"
            "<a href=\"http://h?a'b c\">query</a><a href=\"http://h:99999/\">bad port</a>"_qs;
        // &copy is not decoded inside the attribute because = follows it with no semicolon, while
        // &amp; decodes; a new <a> closes the open one; template and noscript links are skipped;
        // script and style text leave the link text; the quote and space in the query are
        // percent-encoded and a / path is added; the bad port drops its link.
        const QList<PageLink> expected{
            {u"https://site.example/q?a=1&copy=2&b"_qs, u"attribute rule"_qs, QString()},
            {u"https://site.example/open"_qs, u"left open"_qs, QString()},
            {u"https://site.example/next"_qs, u"next"_qs, QString()},
            {u"https://site.example/s"_qs, u"xyz"_qs, QString()},
            {u"http://h/?a%27b%20c"_qs, u"query"_qs, QString()},
        };
        QCOMPARE(readHtmlFacts(html, kPage).links, expected);
    }

    void indexability_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("xRobots");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("expected");
        const QString plain = u"text/html; charset=utf-8"_qs;
        QTest::newRow("indexable")
            << 200 << plain << QString() << u"<p>x"_qs << false << u"indexable"_qs;
        // Host case, the default port 443 and the fragment do not matter when the canonical is
        // matched against kPage, so this canonical points at the page itself.
        QTest::newRow("self canonical")
            << 200 << plain << QString()
            << u"<link rel=canonical href=\"https://SITE.example:443/dir/page.html#a\">"_qs << false
            << u"indexable"_qs;
        QTest::newRow("canonical elsewhere")
            << 200 << plain << QString() << u"<link rel=canonical href=\"/other\">"_qs << false
            << u"canonicalised"_qs;
        QTest::newRow("meta none")
            << 200 << plain << QString() << u"<meta name=ROBOTS content=\"NONE\">"_qs << false
            << u"noindex"_qs;
        QTest::newRow("header noindex")
            << 200 << plain << u"nofollow, noindex"_qs << u"<p>x"_qs << false << u"noindex"_qs;
        // A header directive prefixed with another crawler's name does not apply here.
        QTest::newRow("header for another crawler")
            << 200 << plain << u"otherbot: noindex"_qs << u"<p>x"_qs << false << u"indexable"_qs;
        // The 404 status is reported ahead of the noindex meta.
        QTest::newRow("noindex on a 404 is a status")
            << 404 << plain << QString() << u"<meta name=robots content=noindex>"_qs << false
            << u"status"_qs;
        QTest::newRow("not html") << 200 << u"application/pdf"_qs << QString() << QString() << false
                                  << u"not-html"_qs;
        QTest::newRow("blocked") << 0 << QString() << QString() << QString() << true
                                 << u"blocked"_qs;
    }
    void indexability()
    {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, xRobots);
        QFETCH(QString, html);
        QFETCH(bool, blocked);
        // Fields that a fetch would fill are set by hand; readPageFacts then reads the HTML into
        // the same object and sets indexability.
        PageFacts facts;
        facts.address = kPage;
        facts.status = status;
        facts.contentType = contentType;
        facts.xRobotsTag = xRobots;
        readPageFacts(facts, html, blocked);
        QTEST(indexabilityName(facts.indexability), "expected");
    }

    void linkHeaderCanonical()
    {
        // Entries are separated by commas: the preload entry is skipped, and the quoted canonical
        // resolves against kPage's host.
        QCOMPARE(
            canonicalFromLinkHeader(
                u"<https://cdn.example/x.css>; rel=preload, </main.html>; rel=\"canonical\""_qs,
                kPage),
            u"https://site.example/main.html"_qs);
        // With no canonical rel, the result is an empty string.
        QCOMPARE(canonicalFromLinkHeader(u"<https://x/>; rel=alternate"_qs, kPage), QString());
    }

    // Equal words hash alike; a page with one word changed in a long text stays near.
    void duplicates()
    {
        // 400 words drawn from 97 names; edited differs only at index 200, and other uses a
        // separate vocabulary.
        QStringList words;
        for (int i = 0; i < 400; ++i)
            words.append(u"word%1"_qs.arg(i % 97));
        QStringList edited = words;
        edited[200] = u"changed"_qs;
        QStringList other;
        for (int i = 0; i < 400; ++i)
            other.append(u"other%1"_qs.arg(i * 7 % 101));
        // The hash functions take string views, which point into lists that outlive each call.
        const auto views = [](const QStringList &list) {
            return QList<QStringView>(list.cbegin(), list.cend());
        };
        // A separate list with equal contents shows that the hash depends on the text, not on the
        // list object.
        const QStringList copy = words;
        QCOMPARE(contentHashOf(views(words)), contentHashOf(views(copy)));
        QVERIFY(contentHashOf(views(words)) != contentHashOf(views(edited)));
        // Changing one word in 400 still leaves the similarity at 0.9 or more, while unrelated
        // text falls below it.
        QVERIFY(simhashSimilarity(simhashOf(views(words)), simhashOf(views(edited))) >= 0.9);
        QVERIFY(simhashSimilarity(simhashOf(views(words)), simhashOf(views(other))) < 0.9);
    }
};

// The slots run without a GUI application object.
QTEST_GUILESS_MAIN(TestHtmlFacts)
#include "test_htmlfacts.moc"
