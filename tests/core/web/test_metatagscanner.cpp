/*
 * Tests the meta tag scanner in four parts. nextMetaOpening finds "<meta" with any letter case
 * from a given start. tagAttributeValue reads one attribute from a tag's text. titleToMetaTag
 * writes title elements out as meta tags. MetaTagStore scans whole pages into a harvest list and a
 * site list. Harvest scans keep a tag only if the harvest does not already hold it, and they
 * number each kept tag from one. Site scans count and keep the tags the harvest does not know.
 * pageTags always holds what the last scan kept, and clearHarvest and clearSite empty one list
 * without touching the other.
 */
#include "web/metaopening.h"
#include "web/metatagparser.h"
#include "web/metatagstore.h"

#include <QFile>
#include <QTest>

using namespace qm::web;
using namespace Qt::StringLiterals;
using Form = MetaTagStore::ScanForm;

namespace {

// Reads a fixture page whole from the directory the build names and decodes it as UTF-8; a missing
// file ends the whole run with qFatal, since a helper that returns a value cannot use QVERIFY.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLOMAT_WEB_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// "name | content" per entry, so a failing comparison shows the whole list.
QStringList namesAndContents(const QList<MetaEntry> &entries)
{
    QStringList lines;
    for (const MetaEntry &entry : entries)
        lines.append(entry.name + u" | "_s + entry.content);
    return lines;
}

// Builds exactly `length` characters of script text full of "<" and ">" but without "<meta", so a
// scan has to pass over lookalike markup before it reaches the next tag.
QString filler(qsizetype length)
{
    const QString chunk = u"<script>var a = 1 < 2 && b > 3; // not a tag</script>\n"_s;
    QString text;
    while (text.size() < length)
        text += chunk;
    // The last chunk is cut short, so the size is exact even when `length` is not a multiple of
    // the chunk's size.
    return text.left(length);
}

} // namespace

class TestMetaTagScanner : public QObject
{
    Q_OBJECT

private slots:
    // The search reads eight characters at a time; an opening at any place relative to those
    // blocks, near look-alikes and at the very end must be found like a plain search finds it.
    void metaOpeningAtEveryPlace_data()
    {
        QTest::addColumn<QString>("noise");
        QTest::newRow("letters") << u"abcdefghijklmnopqrstuvwxyz0123456789"_s;
        QTest::newRow("look-alikes") << u"<m<me<met<mEtA<Mxta<<mm<meTx<m"_s;
        // Non-ASCII characters next to "<" must not be taken for an "m" unless the plain
        // case-insensitive search takes them too.
        QTest::newRow("non-ASCII") << u"<\u004D\u00ED<\u2C6Deta<\uFF4Deta"_s;
    }
    void metaOpeningAtEveryPlace()
    {
        QFETCH(QString, noise);
        // Every prefix of the noise, from empty up to all of it, with "<MeTa" put at every place
        // from its start to its very end, so the opening falls at each offset within an
        // eight-character block and right at the end.
        for (qsizetype length = 0; length <= noise.size(); ++length) {
            for (qsizetype place = 0; place <= length; ++place) {
                const QString text = noise.left(length).insert(place, u"<MeTa"_s);
                // Each text is also tried without the inserted opening, where the only hit can
                // come from the noise itself, and where there is none both searches must give -1.
                for (const QString &candidate : {text, noise.left(length)}) {
                    const qsizetype expected =
                        candidate.indexOf(u"<meta"_s, 0, Qt::CaseInsensitive);
                    QCOMPARE(nextMetaOpening(candidate, 0), expected);
                    // Searching from place + 1 starts one character inside the inserted opening,
                    // so it must skip it and find the next one, if any, just as indexOf does.
                    QCOMPARE(nextMetaOpening(candidate, place + 1),
                             candidate.indexOf(u"<meta"_s, place + 1, Qt::CaseInsensitive));
                }
            }
        }
    }

    void tagAttributeValue_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted value")
            << u"<meta name=\"keywords\" content=\"a, b\">"_s << u"content"_s << u"a, b"_s;
        QTest::newRow("attribute in capitals keeps value's capitals")
            << u"<META NAME=\"KEYWORDS\" CONTENT=\"x\">"_s << u"name"_s << u"KEYWORDS"_s;
        // The tag text is passed whole, so an unquoted value runs to the next blank or to the end,
        // and the closing ">" becomes part of it.
        QTest::newRow("unquoted last value keeps the >")
            << u"<meta name=keywords content=seo>"_s << u"content"_s << u"seo>"_s;
        QTest::newRow("unquoted value ends at a blank")
            << u"<meta name=keywords content=seo>"_s << u"name"_s << u"keywords"_s;
        QTest::newRow("single quotes are part of the value")
            << u"<meta name='robots' content='noindex'>"_s << u"name"_s << u"'robots'"_s;
        // Only "name=" written with no blank between name and "=" counts as the attribute.
        QTest::newRow("blank before = hides the attribute")
            << u"<meta name =\"x\" content=\"y\">"_s << u"name"_s << QString();
        QTest::newRow("blanks on both sides of =")
            << u"<meta name = \"x\" content=\"y\">"_s << u"name"_s << QString();
        // A blank right after "=" ends an unquoted value before it starts, so the quoted text
        // after it is never read.
        QTest::newRow("blank after = gives empty value")
            << u"<meta name=\"x\" content= \"y\">"_s << u"content"_s << QString();
        // A value that opens a quote and never closes it runs to the end of the given text.
        QTest::newRow("no closing quote runs to the end")
            << u"<meta name=\"author\" content=\"Jo >"_s << u"content"_s << u"Jo >"_s;
        QTest::newRow("missing attribute")
            << u"<meta http-equiv=\"refresh\" content=\"5\">"_s << u"name"_s << QString();
        QTest::newRow("longer attribute name is another attribute")
            << u"<meta data-name=\"x\" name=\"y\">"_s << u"name"_s << u"y"_s;
        // Quotes give no context: a "name=" inside another value is read as the attribute.
        QTest::newRow("name= inside a quoted value is taken")
            << u"<meta content=\"a=b name=c\" name=\"real\">"_s << u"name"_s << u"c\" name="_s;
        // Blanks are trimmed before the quotes come off, so blanks inside the quotes stay.
        QTest::newRow("blanks inside the quotes stay")
            << u"<meta name=\"description\" content=\"  padded  \">"_s << u"content"_s
            << u"  padded  "_s;
        // An empty quoted value and a missing attribute both give an empty string.
        QTest::newRow("empty quoted value")
            << u"<meta name=\"\" content=\"x\">"_s << u"name"_s << QString();
        QTest::newRow("self-closing tag")
            << u"<meta name=\"Title\" content=\"Home\" />"_s << u"content"_s << u"Home"_s;
        // The value does not start with a quote, so it is read as unquoted and runs to the next
        // blank with its inner quotes kept.
        QTest::newRow("quote after text before the blank")
            << u"<meta name=ab\"cd\" x>"_s << u"name"_s << u"ab\"cd"_s;
        // The first match wins; a repeated attribute does not override it.
        QTest::newRow("first of two equal attributes")
            << u"<meta name=\"one\" name=\"two\">"_s << u"name"_s << u"one"_s;
        QTest::newRow("no = at all") << u"<meta>"_s << u"name"_s << QString();
        // Within a run without blanks every "=" reads its name back to the run's start.
        QTest::newRow("name= inside a blank-less run is no attribute")
            << u"<meta x=name=y content=z>"_s << u"name"_s << QString();
        // One blank-less run of 10,000 characters holding 5,000 "=" signs; none of them is "name",
        // and the scan still has to reach the real attribute after it.
        QTest::newRow("attribute after a long run of =")
            << u"<meta "_s + u"a="_s.repeated(5000) + u" name=\"robots\">"_s << u"name"_s
            << u"robots"_s;
    }
    void tagAttributeValue()
    {
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QCOMPARE(qm::web::tagAttributeValue(tag, attribute), expected);
    }

    void titleToMetaTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The tag each title becomes: a self-closing meta tag named Title, followed by CRLF.
        const QString home = u"<meta name=\"Title\" content=\"Home\" />\r\n"_s;
        QTest::newRow("title becomes a tag")
            << u"<head><title>Home</title></head>"_s << u"<head>"_s + home + u"</head>"_s;
        QTest::newRow("title in capitals") << u"<TITLE>Home</TITLE>"_s << home;
        // A title with a blank at either end is left untouched rather than trimmed.
        QTest::newRow("blank at the end keeps the title")
            << u"<title>Home </title>"_s << u"<title>Home </title>"_s;
        QTest::newRow("blank at the start keeps the title")
            << u"<title> Home</title>"_s << u"<title> Home</title>"_s;
        QTest::newRow("no title element") << u"<p>No title</p>"_s << u"<p>No title</p>"_s;
        QTest::newRow("no closing marker") << u"<title>Home"_s << u"<title>Home"_s;
        // An empty title still becomes a tag, with empty content.
        QTest::newRow("empty title")
            << u"<title></title>x"_s << u"<meta name=\"Title\" content=\"\" />\r\nx"_s;
        // A written backslash followed by n inside the title becomes a real CRLF in the content.
        QTest::newRow("backslash n becomes a line break")
            << u"<title>A\\nB</title>"_s << u"<meta name=\"Title\" content=\"A\r\nB\" />\r\n"_s;
        // Here "Home" and "home" both become the same tag; in the next row a title with another
        // text ("Away") is left as it stands.
        QTest::newRow("every equal title element")
            << u"<title>Home</title><TITLE>home</TITLE>"_s << home + home;
        QTest::newRow("other title texts stay")
            << u"<title>Home</title><title>Away</title>"_s << home + u"<title>Away</title>"_s;
    }
    void titleToMetaTag()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(qm::web::titleToMetaTag(text), expected);
    }

    // Each row names a fixture page and lists its harvest as "name | content" in page order; tags
    // without a usable name give no entry, while an empty content still does ("rating | ").
    void scansFixturePages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("capitals, http-equiv and empty name")
            << u"capitals.html"_s
            << QStringList{u"Title | Home"_s, u"KEYWORDS | seo, web design, hosting"_s,
                           u"Description | Web design and hosting in Leeds."_s};
        QTest::newRow("odd tags") << u"oddtags.html"_s
                                  << QStringList{
                                         u"keywords | seo>"_s,       u"'robots' | 'noindex'>"_s,
                                         u"author | Jo >"_s,         u"rating | "_s,
                                         u"abstract | Plain text"_s, u"late | inline"_s};
        QTest::newRow("escapes in the title")
            << u"escapedtitle.html"_s
            << QStringList{u"Title | C:\r\new folder"_s,
                           u"description | A page whose title holds escapes"_s};
        QTest::newRow("empty title, unclosed last tag")
            << u"unclosed.html"_s
            << QStringList{u"Title | "_s, u"description | cut off at the end of the page"_s};
    }
    void scansFixturePages()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        MetaTagStore store;
        const QString url = u"http://example.com/"_s + file;
        // A harvest scan returns 0 whatever it keeps; only a site scan returns a count.
        QCOMPARE(store.scanMetaTags(fixture(file), url, Form::Harvest), 0);
        QCOMPARE(namesAndContents(store.harvestTags()), expected);
        // On a fresh store the page list and the harvest hold the same records.
        QCOMPARE(store.pageTags(), store.harvestTags());
        for (qsizetype i = 0; i < store.harvestTags().size(); ++i) {
            // Sequence numbers start at 1 and follow the order in which tags were kept, and each
            // record holds the URL it was scanned from.
            QCOMPARE(store.harvestTags()[i].sequence, int(i + 1));
            QCOMPARE(store.harvestTags()[i].pageUrl, url);
        }
        QVERIFY(store.siteTags().isEmpty());
    }

    // The title tag is spliced into the page for the scan; tags that run into it, or that it
    // lands in, read exactly as in the page with the tag written out.
    void titleTagSplicedIntoThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("title first") << u"<title>Home</title><meta name=\"a\" content=\"b\">"_s
                                     << QStringList{u"Title | Home"_s, u"a | b"_s};
        QTest::newRow("title last") << u"<meta name=\"a\" content=\"b\"><title>Home</title>"_s
                                    << QStringList{u"a | b"_s, u"Title | Home"_s};
        // With the title spliced in, the page reads `<meta name=x <meta name="Title"
        // content="Home" />`. The first tag ends at that first ">", taking name x and content Home
        // from the spliced text, and the opening inside it gives no tag of its own.
        QTest::newRow("unclosed tag runs into the title tag")
            << u"<meta name=x <title>Home</title> rest"_s << QStringList{u"x | Home"_s};
        // The tag ends at the first ">", which belongs to the spliced "/>". Its content opens a
        // quote that closes at the quote before Title, which leaves `b <meta name=`.
        QTest::newRow("unclosed quoted content swallows the title tag")
            << u"<meta name=\"a\" content=\"b <title>Home</title> rest"_s
            << QStringList{u"a | b <meta name="_s};
        // As above: the content's quote closes at the first quote of the spliced tag, and the tag
        // itself ends at the spliced "/>".
        QTest::newRow("title inside a content value")
            << u"<meta name=\"a\" content=\"<title>T</title>\">"_s
            << QStringList{u"a | <meta name="_s};
        // Both titles equal "T" once letter case is ignored, so both become the same Title tag;
        // the harvest keeps it once. A tag without content gives an empty content.
        QTest::newRow("equal titles give one tag")
            << u"<title>T</title><p>x</p><TITLE>t</TITLE><meta name=\"a\">"_s
            << QStringList{u"Title | T"_s, u"a | "_s};
        QTest::newRow("nothing after the title")
            << u"<title>T</title>"_s << QStringList{u"Title | T"_s};
    }
    void titleTagSplicedIntoThePage()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        MetaTagStore store;
        // The URL is not checked here, so any short string does.
        store.scanMetaTags(page, u"u"_s, Form::Harvest);
        QCOMPARE(namesAndContents(store.harvestTags()), expected);
        // Scanning the page with its title tag written out gives the very same records.
        MetaTagStore written;
        written.scanMetaTags(qm::web::titleToMetaTag(page), u"u"_s, Form::Harvest);
        QCOMPARE(written.harvestTags(), store.harvestTags());
    }

    void tagTextIsTheTagAsWritten()
    {
        MetaTagStore store;
        store.scanMetaTags(fixture(u"oddtags.html"_s), u"u"_s, Form::Harvest);
        // tagText is the page's text from "<meta" up to and including the first ">", whatever
        // quotes lie between; entries 0 and 2 are the keywords and author tags.
        const QStringList tagTexts{store.harvestTags()[0].tagText, store.harvestTags()[2].tagText};
        QCOMPARE(tagTexts, (QStringList{u"<meta name=keywords content=seo>"_s,
                                        u"<meta name=\"author\" content=\"Jo >"_s}));

        // clearHarvest empties the list, so the next scan's records start again at index 0.
        store.clearHarvest();
        const QString unclosed = fixture(u"unclosed.html"_s);
        store.scanMetaTags(unclosed, u"u"_s, Form::Harvest);
        // The spliced title tag's text ends at its "/>", without the CRLF that follows it.
        QCOMPARE(store.harvestTags()[0].tagText, u"<meta name=\"Title\" content=\"\" />"_s);
        // A last tag with no ">" runs to the end of the page, so its text is the rest of the page.
        QCOMPARE(store.harvestTags()[1].tagText,
                 unclosed.mid(unclosed.indexOf(u"<meta name=\"description\""_s)));
    }

    void sameTagOnTwoPagesIsKeptOnce()
    {
        MetaTagStore store;
        store.scanMetaTags(fixture(u"keywords-first.html"_s), u"http://a.test/1"_s, Form::Harvest);
        // Both tags of the first page are new: the title and the keywords.
        QCOMPARE(store.pageTags().size(), 2);
        store.scanMetaTags(fixture(u"keywords-second.html"_s), u"http://a.test/2"_s, Form::Harvest);
        // Every tag on the second page is already in the harvest, so this scan keeps nothing and
        // the page list is left empty.
        QVERIFY(store.pageTags().isEmpty());
        QCOMPARE(namesAndContents(store.harvestTags()),
                 (QStringList{u"Title | Shop"_s, u"keywords | shoes, boots"_s}));
        // The kept record still names the page on which the tag was first seen.
        QCOMPARE(store.harvestTags()[1].pageUrl, u"http://a.test/1"_s);
    }

    void emptyPageGivesNothingAndEmptiesThePageList()
    {
        MetaTagStore store;
        store.scanMetaTags(fixture(u"capitals.html"_s), u"u"_s, Form::Harvest);
        // An empty page keeps nothing, yet it still replaces the page list, while the earlier
        // harvest stays.
        QCOMPARE(store.scanMetaTags(QString(), u"v"_s, Form::Harvest), 0);
        QVERIFY(store.pageTags().isEmpty());
        QCOMPARE(store.harvestTags().size(), 3);
    }

    void pageOfAnyLengthIsScannedWhole_data()
    {
        QTest::addColumn<qsizetype>("gap");
        QTest::newRow("short page") << qsizetype(100);
        // Gaps just past the 16-bit signed and unsigned limits, and one of 1<<20 characters, so
        // every tag offset up to well over three million must be reached.
        QTest::newRow("tags beyond 32,767 characters") << qsizetype(40000);
        QTest::newRow("tags beyond 65,535 characters") << qsizetype(70000);
        QTest::newRow("two megabytes") << qsizetype(1 << 20);
    }
    void pageOfAnyLengthIsScannedWhole()
    {
        QFETCH(qsizetype, gap);
        // The author's quote is closed only after the last filler, but the tag ends at the
        // filler's first ">".
        const QString page = u"<html><head><title>Big</title>"_s +
                             u"<meta name=\"description\" content=\"first\">"_s + filler(gap) +
                             u"<meta name=\"keywords\" content=\"second\">"_s + filler(gap) +
                             u"<meta name=\"author\" content=\"third"_s + filler(gap) +
                             u"\"></head></html>"_s;
        MetaTagStore store;
        store.scanMetaTags(page, u"u"_s, Form::Harvest);
        // The author content is "third" plus the filler up to its first ">". With a gap of at
        // least eight characters that is "<script>", giving "third<script>".
        QCOMPARE(
            namesAndContents(store.harvestTags()),
            (QStringList{u"Title | Big"_s, u"description | first"_s, u"keywords | second"_s,
                         u"author | third"_s + filler(gap).left(filler(gap).indexOf(u'>') + 1)}));
    }

    void siteFormCountsOnlyThisPagesSiteTags()
    {
        MetaTagStore store;
        // The harvest holds "Title | Shop" and "keywords | shoes, boots" from this page.
        store.scanMetaTags(fixture(u"keywords-first.html"_s), u"h"_s, Form::Harvest);
        const QString sitePage =
            u"<title>Shop</title><meta name=\"KEYWORDS\" content=\"Shoes, Boots\">"
            "<meta name=\"description\" content=\"d\"><meta name=\"description\" content=\"d\">"
            "<meta name=\"author\" content=\"a\">"_s;
        // The harvest's tags are dropped; the site's own tags are never compared with one
        // another, so the repeated description stays twice.
        QCOMPARE(store.scanMetaTags(sitePage, u"s1"_s, Form::Site), 3);
        QCOMPARE(namesAndContents(store.siteTags()),
                 (QStringList{u"description | d"_s, u"description | d"_s, u"author | a"_s}));
        QCOMPARE(store.pageTags(), store.siteTags());
        QCOMPARE(store.harvestTags().size(), 2);

        // Against a harvest that is unchanged, both tags are new again; the site list grows to
        // five and keeps the earlier author tag beside this one.
        QCOMPARE(store.scanMetaTags(u"<meta name=\"author\" content=\"a\"><meta name=\"x\" "
                                    "content=\"y\">"_s,
                                    u"s2"_s, Form::Site),
                 2);
        QCOMPARE(store.siteTags().size(), 5);
        QCOMPARE(store.siteTags().last().pageUrl, u"s2"_s);

        // A harvest scan does not add to the site list, and it returns 0 even though "new" is
        // kept.
        QCOMPARE(store.scanMetaTags(u"<meta name=\"new\" content=\"n\">"_s, u"h2"_s, Form::Harvest),
                 0);
        QCOMPARE(store.siteTags().size(), 5);

        // clearSite empties only the site list; the harvest keeps its three tags.
        store.clearSite();
        QVERIFY(store.siteTags().isEmpty());
        QCOMPARE(store.harvestTags().size(), 3);
    }

    void knownTagsComeFromTheHarvestOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("known");
        QTest::newRow("same tag") << u"keywords"_s << u"shoes, boots"_s << true;
        QTest::newRow("other letter case") << u"KEYWORDS"_s << u"SHOES, BOOTS"_s << true;
        QTest::newRow("other content") << u"keywords"_s << u"shoes"_s << false;
        QTest::newRow("other name") << u"description"_s << u"shoes, boots"_s << false;
        // "keywordss" + "hoes, boots" spells the same characters as "keywords" + "shoes, boots",
        // so this row shows that name and content are compared apart, not as one joined string.
        QTest::newRow("name and content shifted") << u"keywordss"_s << u"hoes, boots"_s << false;
        // A tag that sits only in the site list is not known.
        QTest::newRow("only in the site list") << u"site"_s << u"only"_s << false;
    }
    void knownTagsComeFromTheHarvestOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(bool, known);
        MetaTagStore store;
        // The site scan after this one does not change what is known; isKnownTag checks name and
        // content against the harvest alone, ignoring letter case.
        store.scanMetaTags(fixture(u"keywords-first.html"_s), u"h"_s, Form::Harvest);
        store.scanMetaTags(u"<meta name=\"site\" content=\"only\">"_s, u"s"_s, Form::Site);
        MetaEntry entry;
        entry.name = name;
        entry.content = content;
        QCOMPARE(store.isKnownTag(entry), known);
    }

    void clearHarvestForgetsKnownTags()
    {
        MetaTagStore store;
        const QString page = fixture(u"keywords-first.html"_s);
        store.scanMetaTags(page, u"first"_s, Form::Harvest);
        // Once cleared, the same tags count as new again.
        store.clearHarvest();
        QVERIFY(store.harvestTags().isEmpty());
        store.scanMetaTags(page, u"again"_s, Form::Harvest);
        QCOMPARE(store.harvestTags().size(), 2);
        // Numbering restarts at 1 after clearHarvest, and the record takes the URL of the new
        // scan.
        QCOMPARE(store.harvestTags()[0].sequence, 1);
        QCOMPARE(store.harvestTags()[0].pageUrl, u"again"_s);
    }
};

// The tests need no application object, since nothing here uses an event loop.
QTEST_APPLESS_MAIN(TestMetaTagScanner)
#include "test_metatagscanner.moc"
