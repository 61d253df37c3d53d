/*
 * Serves generated pages and installed Python documentation pages from a loopback server, each as
 * an iframe of one index page, and loads that index once in a PageLoader. initTestCase then runs
 * kReadFrames in the loaded page and parses its JSON into one EngineFrame per iframe.
 * engineAndReaderAgree passes each frame, with the HTML served at its address, to differences.
 * differences runs readHtmlFacts and readPageLinks on that HTML and turns every mismatch into a
 * text line. Lines found in knownDifferences are accepted, and any other line fails the test, as
 * does a listed line that never appears.
 */
#include "audit/htmlfacts.h"
#include "audit/textmeasure.h"
#include "browser/engineenvironment.h"
#include "browser/pageloader.h"
#include "support/loopbackserver.h"
#include "web/pagelinks.h"
#include "web/resourcekey.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <string_view>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;
using qm::testing::LoopbackServer;

// The browser engine is the judge of the standard text reader: generated pages whose titles,
// link texts and attribute values spell the tokenizer's hard cases are loaded in it, each in a
// frame of one page so the engine loads them all at once, and for each page document.title,
// each link's href attribute and each link's shown text are compared with the reader's.
namespace {

// One generated page: name labels every difference line from this page, and html is a string_view
// so the raw-nul case keeps its embedded NUL, where a plain char pointer would end the text there.
struct TextCase
{
    const char *name;
    std::string_view html; // the page after its doctype
};

// Titles: whitespace, every kind of character reference, markup-like text, which title counts.
const TextCase kTitleCases[] = {
    {"plain", "<title>Home</title>"},
    {"ascii whitespace stripped and collapsed", "<title>\n\t  Two   words \r\n here\f </title>"},
    {"other spaces kept", "<title>&nbsp;a&nbsp;&nbsp;b&nbsp; &#11;c&#x2003;d&ThickSpace;</title>"},
    {"whitespace from references", "<title>&#32;a&#9;&#10;&#13;b&#12;</title>"},
    {"named longest match", "<title>&notit; &notin; &not;in &notinva;</title>"},
    {"legacy names without semicolon",
     "<title>&copy 2024 &ampx &AMP; &LT&GT &nbspx &eacutex</title>"},
    {"text keeps what an attribute would not", "<title>?a=1&copy=2&amp;b=&reg3</title>"},
    {"unknown names stay", "<title>&nosuch; &; & amp &amp &Amp; &#; &#x; &#xg</title>"},
    {"two code points and long names",
     "<title>&NotEqualTilde;&fjlig;&CounterClockwiseContourIntegral;&bne;</title>"},
    {"windows-1252 numbers", "<title>&#128;&#x80;&#130;&#x8a;&#150;&#x9F;&#153</title>"},
    {"c1 numbers without a character", "<title>[&#129;][&#x8D;][&#143;][&#x90;][&#157;]</title>"},
    {"numbers replaced",
     "<title>[&#0;][&#xD800;][&#xDFFF;][&#x110000;][&#99999999999999;]</title>"},
    {"numbers kept", "<title>[&#x10FFFF;][&#xFFFE;][&#x1F600;][&#x85;][&#x9D;]</title>"},
    {"control characters", "<title>[&#1;][&#8;][&#11;][&#14;][&#31;][&#x7F;]</title>"},
    {"numbers without semicolon", "<title>&#65abc &#x41g &#X42; &#0065;</title>"},
    {"apos and friends", "<title>&apos;&quot;&lt;&gt;&amp;</title>"},
    {"markup-like text", "<title>a <b>bold</b> <!-- no comment --> &lt;i&gt; 1 < 2 </ 3</title>"},
    {"upper-case tags", "<TITLE LANG=en>Upper</TiTlE>"},
    {"end tag look-alikes", "<title>a</titles>b</title x>c</title>"},
    {"self-closing title", "<title/>Self</title>"},
    {"second title ignored", "<title>One</title><title>Two</title>"},
    {"title in the body", "<body><p>x<title>Body title</title>"},
    {"no title", "<body>no title</body>"},
    {"empty title", "<title></title><body><title>later</title>"},
    {"unclosed title", "<title>never closed <a href=x>"},
    {"raw nul", "<title>a\0b</title>"sv},
    {"non-ascii",
     "<title>\xC3\x9Cn\xC3\xAF \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80</title>"},
    {"commented title", "<!--<title>no</title>--><title>yes</title>"},
    {"short comments", "<!--><title>after short</title><!--->"},
    {"comment ended by --!>", "<!-- a --!><title>after bang</title>"},
    {"title in script", "<script>//<title>no</title>\n</script><title>yes</title>"},
    {"title in style", "<style>/*<title>no</title>*/</style><title>yes</title>"},
    {"title in textarea", "<body><textarea><title>no</title></textarea><title>yes</title>"},
    {"title in template", "<template><title>no</title></template><title>yes</title>"},
    {"title in noscript", "<noscript><title>no</title></noscript><title>yes</title>"},
    {"title in xmp and iframe",
     "<body><xmp><title>no</title></xmp><iframe><title>no</title></iframe><title>yes</title>"},
    {"title in noembed and noframes",
     "<body><noembed><title>no</title></noembed><noframes><title>no</title></noframes>"
     "<title>yes</title>"},
    {"svg title", "<body><svg><title>icon</title></svg><title>page</title>"},
};

// Link texts and href values: references in text and in attributes, markup inside links, and
// places that hold no links.
const char kLinkPage[] =
    "<title>links</title><body>\n"
    "<a href=/t/1>Caf&eacute; &amp; co &copy 2024 &notit; &ampx</a>\n"
    "<a href=\"/t/2?a=1&copy=2&amp;b=&ampx&lt3&copy;=4&not\">attribute rule</a>\n"
    "<a href='/t/3?&#128;&#0;&apos;&#x110000;&#65a&#1;&#x7F;'>numeric &#1;&#x7F;</a>\n"
    "<A HREF=/t/4>UPPER <B>bold</B></A>\n"
    "<a href=/t/5>a<!-- hidden -->b</a>\n"
    "<a href=/t/6>x<script>var y</script>z<style>p{}</style></a>\n"
    "<a href=/t/7>  spaced \n text\t</a>\n"
    "<a href=/t/8><img src=/i.png alt=\"Logo &amp; name\"></a>\n"
    "<map name=m><area href=/t/9 alt=\"Area &copy alt\"></map>\n"
    "<a href=/t/10>&nbsp;nbsp&nbsp;</a>\n"
    "<a href=/t/11 href=/t/no>first of two</a>\n"
    "<a href=/t/12>unclosed\n"
    "<a href=/t/13>after unclosed</a>\n"
    "<a href=/t/14>a<p>para</p>b</a>\n"
    "<a href=/t/15>&#x41;&#66;&#x1F600;</a>\n"
    "<a href=/t/16>a<br>b<span>c</span></a>\n"
    "<a href=\"/t/17\r\nx\">line break in value</a>\n"
    "<a href=/t/18><span>  </span></a>\n"
    "<textarea><a href=/t/no1>x</a></textarea><!-- <a href=/t/no2> -->"
    "<template><a href=/t/no3>x</a></template><script>'<a href=/t/no4>'</script>"
    "<style>/*<a href=/t/no5>*/</style><noscript><a href=/t/no6>n</a></noscript>"
    "<xmp><a href=/t/no7></xmp><iframe><a href=/t/no8></iframe>"
    "<noembed><a href=/t/no9></noembed><noframes><a href=/t/no10></noframes>\n"
    "<a href=/t/19>last</a></body>";

// Real pages: the Python documentation as Debian ships it.
const char *const kRealPages[] = {
    "glossary.html",
    "library/index.html",
    "library/urllib.parse.html",
    "library/html.parser.html",
    "reference/lexical_analysis.html",
    "library/re.html",
    "tutorial/introduction.html",
    "whatsnew/3.11.html",
};

// For each frame: its address, document.title and each link's element, href attribute,
// resolved href and shown text (an area's alt; an image's alt when a link shows no text).
const char kReadFrames[] = R"js(
JSON.stringify(Array.from(document.querySelectorAll('iframe')).map(f => {
    const d = f.contentDocument;
    return {
        address: d.URL,
        title: d.title,
        links: Array.from(d.querySelectorAll('a[href], area[href]')).map(a => {
            const img = a.querySelector('img[alt]');
            const text = a.localName == 'area' ? a.getAttribute('alt') || '' : a.innerText;
            return [a.localName, a.getAttribute('href'), a.href, text,
                    img ? img.getAttribute('alt') : ''];
        })
    };
}))
)js";

// One link as kReadFrames returns it; the fields take the array's positions 0 to 4 in order.
struct EngineLink
{
    QString element;
    // The raw href attribute as written, compared with the reader's PageLink value.
    QString value;
    // The href the engine resolved against the frame's address; differences passes it to
    // resourceKey to get the target.
    QString href;
    // innerText for an a element, or the alt attribute for an area, so whitespace and hidden
    // content are as the engine renders them.
    QString text;
    // The alt of the first img with an alt inside the link; used as the shown text only when text
    // collapses to empty.
    QString imageAlt;
};

// One iframe's document; address is the document URL and must equal a key of pages and names for
// the comparison to find its HTML.
struct EngineFrame
{
    QString address;
    QString title;
    QList<EngineLink> links;
};

QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0xA0) || c.isSurrogate() ||
            (c.category() == QChar::Separator_Space && c != u' '))
            out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// initTestCase fills pages, names and frames once. engineAndReaderAgree reads them, and
// differences counts its comparisons in titles, values and texts.
class TestTextReading : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    QMap<QString, QByteArray> pages; // address -> html
    QMap<QString, QString> names;    // address -> case name
    // In the order of the index's iframes, which is the order in which add was called.
    QList<EngineFrame> frames;
    // Counters raised by differences and only reported by engineAndReaderAgree; they do not affect
    // the verdict.
    int titles = 0;
    int values = 0;
    int texts = 0;

private slots:
    void initTestCase()
    {
        QByteArray index = "<!DOCTYPE html><title>index</title><body>";
        // Routes the page and keys pages and names by the server's full URL for the path, which is
        // what the frame reports as d.URL. It also appends the matching iframe, so each add yields
        // one expected frame.
        auto add = [&](const QString &name, const QString &path, const QByteArray &html) {
            server.routeHtml(path, html);
            pages.insert(server.url(path), html);
            names.insert(server.url(path), name);
            index += "<iframe src=\"" + path.toUtf8() + "\"></iframe>\n";
        };
        // Cases are numbered from 1, so the pages are /case/1.html, /case/2.html and so on.
        int number = 0;
        for (const TextCase &textCase : kTitleCases) {
            // Every generated page gets a doctype, so it is parsed in standards mode, and meta
            // charset=utf-8, so the non-ascii case decodes the same way the reader decodes it.
            add(QString::fromUtf8(textCase.name), u"/case/%1.html"_s.arg(++number),
                "<!DOCTYPE html><meta charset=utf-8>" +
                    QByteArray(textCase.html.data(), qsizetype(textCase.html.size())));
        }
        add(u"links"_s, u"/case/links.html"_s,
            "<!DOCTYPE html><meta charset=utf-8>" + QByteArray(kLinkPage));
        // A real page is added only if its file opens; a missing one is skipped without failing,
        // so the number of frames follows what is installed.
        for (const char *file : kRealPages) {
            QFile source(u"/usr/share/doc/python3.11/html/"_s + QString::fromUtf8(file));
            if (source.open(QIODevice::ReadOnly))
                add(QString::fromUtf8(file), u"/python/"_s + QString::fromUtf8(file),
                    source.readAll());
        }
        // Routed only after every add has appended its iframe.
        server.routeHtml(u"/index.html"_s, index);

        qm::browser::PageLoader loader;
        loader.setTimeoutSeconds(60);
        // The first argument of loaded is true on success. The 90-second wait is longer than the
        // loader's 60-second time-out, so a slow load reports its own failure.
        QSignalSpy loaded(&loader, &qm::browser::PageLoader::loaded);
        loader.load(QUrl(server.url(u"/index.html"_s)));
        QVERIFY(loaded.wait(90000));
        QVERIFY(loaded.at(0).at(0).toBool());
        QString answer;
        bool answered = false;
        // runJavaScript answers through a callback; QTRY_VERIFY_WITH_TIMEOUT keeps the event loop
        // running until the callback sets answered.
        loader.page()->runJavaScript(QString::fromUtf8(kReadFrames), [&](const QVariant &result) {
            answer = result.toString();
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        // If the answer is not a JSON array, this array is empty and the size check below fails.
        const QJsonArray read = QJsonDocument::fromJson(answer.toUtf8()).array();
        for (const QJsonValue &value : read) {
            const QJsonObject object = value.toObject();
            EngineFrame frame{object[u"address"].toString(), object[u"title"].toString(), {}};
            for (const QJsonValue &link : object[u"links"].toArray()) {
                const QJsonArray fields = link.toArray();
                frame.links.append({fields[0].toString(), fields[1].toString(),
                                    fields[2].toString(), fields[3].toString(),
                                    fields[4].toString()});
            }
            frames.append(frame);
        }
        // Each added page must have produced exactly one frame.
        QCOMPARE(frames.size(), pages.size());
    }

    void engineAndReaderAgree()
    {
        QStringList unknown;
        // unseen loses each known difference as it is found, and known stays whole for the
        // membership test.
        QStringList unseen = knownDifferences();
        const QStringList known = unseen;
        for (const EngineFrame &frame : std::as_const(frames)) {
            QVERIFY2(pages.contains(frame.address), qPrintable(frame.address));
            // Pages are stored as bytes and decoded here as UTF-8, to match the meta charset the
            // generated pages declare.
            const QString html = QString::fromUtf8(pages.value(frame.address));
            const QString name = names.value(frame.address);
            for (const QString &difference : differences(name, html, frame)) {
                if (!known.contains(difference))
                    unknown.append(difference);
                unseen.removeAll(difference);
            }
        }
        // A listed difference that no longer shows is listed wrongly.
        for (const QString &difference : std::as_const(unseen))
            unknown.append(u"listed but not found: "_s + difference);
        qInfo("%d titles, %d href values and %d link texts compared", titles, values, texts);
        for (const QString &difference : std::as_const(unknown))
            qWarning("%s", qPrintable(difference));
        QVERIFY2(unknown.isEmpty(), "the engine and the reader differ (listed above)");
    }

private:
    // Compares, for one frame: the title; the number of links and each href value by position;
    // and, for each distinct http(s) target, the target and the text of its first link. Only the
    // first min(reader, engine) pairs are compared, so an extra link on either side appears only
    // in the count line.
    QStringList differences(const QString &name, const QString &html, const EngineFrame &frame)
    {
        QStringList found;
        // Each line reads "case name, what: reader "…" | engine "…"". knownDifferences entries
        // must match this text character for character.
        auto differ = [&](const QString &what, const QString &ours, const QString &engine) {
            if (ours != engine)
                found.append(u"%1, %2: reader \"%3\" | engine \"%4\""_s.arg(
                    name, what, escaped(ours), escaped(engine)));
        };
        const qm::audit::HtmlFacts facts = qm::audit::readHtmlFacts(html, frame.address);
        differ(u"title"_s, facts.title, frame.title);
        ++titles;

        const QList<qm::web::PageLink> links = qm::web::readPageLinks(html, frame.address);
        differ(u"links"_s, QString::number(links.size()), QString::number(frame.links.size()));
        for (qsizetype i = 0; i < std::min(links.size(), frame.links.size()); ++i) {
            differ(u"href %1"_s.arg(i + 1), links[i].value, frame.links[i].value);
            ++values;
        }

        // The audit keeps each http(s) target once, with the text of its first link.
        QList<std::pair<QString, QString>> shown;
        QSet<QString> seen;
        for (const EngineLink &link : frame.links) {
            // The engine's resolved href is reduced with the same resourceKey the audit uses.
            // Non-http(s) targets and repeated targets are skipped, so only the first link to a
            // target supplies its text.
            const QString to = qm::web::resourceKey(link.href);
            if (!(to.startsWith(u"http:") || to.startsWith(u"https:")) || seen.contains(to))
                continue;
            seen.insert(to);
            // The engine's text is collapsed with the reader's own collapseWhitespace. A link
            // whose text becomes empty, such as /t/18 with only spaces, falls back to the image
            // alt.
            QString text = qm::audit::collapseWhitespace(link.text);
            if (text.isEmpty())
                text = qm::audit::collapseWhitespace(link.imageAlt);
            shown.append({to, text});
        }
        differ(u"targets"_s, QString::number(facts.links.size()), QString::number(shown.size()));
        for (qsizetype i = 0; i < std::min(facts.links.size(), shown.size()); ++i) {
            differ(u"target %1"_s.arg(i + 1), facts.links[i].to, shown[i].first);
            differ(u"text of %1"_s.arg(shown[i].first), facts.links[i].anchor, shown[i].second);
            ++texts;
        }
        return found;
    }

    // Where the engine and the reader differ by design, each with the reason.
    static QStringList knownDifferences()
    {
        // Each entry must equal a line built by differences, including escaped's lower-case hex.
        // An entry that no difference matches is reported as "listed but not found".
        return {
            // The engine shows C0 control characters and DEL in a title as spaces (all but
            // U+000B); the standard's document.title strips and collapses ASCII whitespace only.
            u"control characters, title: reader \"[\\u0001][\\u0008][\\u000b][\\u000e]"
            "[\\u001f][\\u007f]\" | engine \"[ ][ ][\\u000b][ ][ ][ ]\""_s,
        };
    }
};

// prepareEngineEnvironment is called before the QApplication is built. The test gets a full
// QApplication instead of QTEST_GUILESS_MAIN, because it drives a QWebEnginePage.
int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestTextReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_textreading.moc"
