/*
 * Reads a page's HTML in one forward scan and fills an HtmlFacts, plus an HtmlTexts when one is
 * passed. Reader::read jumps from one "<" to the next, hands the text between tags to text() and
 * each tag to startTag or endTag. Those tags update counters and open or close collectors for an
 * anchor, an H1 or an H2, which text() and breakWords() then append to. Addresses are only
 * gathered during the scan. finish() resolves them afterwards against the first base href, drops
 * repeated targets and measures the words.
 */
#include "htmlfacts.h"

#include "htmltag.h"
#include "structureddata.h"
#include "textmeasure.h"

#include "web/characterreferences.h"
#include "web/htmlcomment.h"
#include "web/resourcekey.h"
#include "web/srcset.h"
#include "web/whatwgurl.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

namespace qm::audit {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What an element's tags mean for reading the page's words.
enum TagTrait : quint8
{
    Inline = 1,     // sits inside a line of text: its tags do not part the words around it
    Unrendered = 2, // the page shows nothing of it: its tags do not part the words either
    RawText = 4,    // the tokenizer reads its text as plain text up to its end tag
};

// One look-up per tag: this runs for every tag of every page.
quint8 traitsOf(const QString &name)
{
    // The table is built once. A tag can hold more than one flag: script, style, title, noembed
    // and noframes are both Unrendered and RawText. Textarea, xmp and iframe are only RawText, so
    // they still part words.
    static const QHash<QString, quint8> traits = [] {
        QHash<QString, quint8> table;
        for (const char16_t *name :
             {u"a",    u"abbr", u"b",    u"bdi",   u"bdo",  u"cite",   u"code",
              u"data", u"dfn",  u"em",   u"font",  u"i",    u"kbd",    u"mark",
              u"q",    u"s",    u"samp", u"small", u"span", u"strong", u"sub",
              u"sup",  u"time", u"u",    u"var",   u"wbr",  u"ins",    u"del"})
            table[QString::fromUtf16(name)] |= Inline;
        for (const char16_t *name :
             {u"script", u"style", u"title", u"template", u"noscript", u"noembed", u"noframes"})
            table[QString::fromUtf16(name)] |= Unrendered;
        for (const char16_t *name : {u"script", u"style", u"title", u"textarea", u"xmp", u"iframe",
                                     u"noembed", u"noframes"})
            table[QString::fromUtf16(name)] |= RawText;
        return table;
    }();
    // An unknown name, such as div or p, gets 0, so its tags part words.
    return traits.value(name, 0);
}

bool partsWords(quint8 traits)
{
    // "<b>foo</b>bar" keeps "foobar" as one word, while "<p>foo</p>bar" becomes "foo bar".
    return !(traits & (Inline | Unrendered));
}

bool isHeading(const QString &name)
{
    // Only lower-case names match; readHtmlTag lowers names first. "h0" and "h7" are rejected.
    return name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6';
}

// A link as the scan finds it, before resolution. imageAlt holds the alt of the first image inside
// whose alt is not empty, and is used when the link has no text.
struct RawLink
{
    QString href;
    QString text;
    QString imageAlt;
    QString rel;
};

// Used once per page: construct it, then call read() once, which moves the facts out. m_html is a
// view, so the html string must outlive the Reader.
class Reader
{
public:
    Reader(const QString &html, const QString &pageAddress, HtmlTexts *texts)
        : m_html(html), m_pageAddress(pageAddress), m_texts(texts)
    {
    }

    HtmlFacts read();

private:
    void text(QStringView raw);
    qsizetype startTag(const HtmlTag &tag);
    void endTag(const HtmlTag &tag);
    void meta(const HtmlTag &tag);
    void link(const HtmlTag &tag);
    void media(const HtmlTag &tag);
    void loads(const QString &value);
    qsizetype rawTextEnd(qsizetype from, QStringView name, qsizetype *contentEnd) const;
    void breakWords();
    void readTitle(QStringView content);
    void foreignTag(const HtmlTag &tag);
    // The address a link's href leads to, as a browser resolves it against `base`, in its
    // resource-key form; empty when it does not parse or is not http(s).
    QString resolve(const qm::web::WhatwgUrl *base, const QString &href);
    QString resolveOnce(const qm::web::WhatwgUrl *base, const QString &href) const;
    void finish();

    QStringView m_html;
    QString m_pageAddress;
    HtmlFacts m_facts;
    HtmlTexts *m_texts; // nullptr: no texts asked for
    bool m_titleSeen = false;
    bool m_descriptionSeen = false;
    bool m_inHead = false;
    int m_hidden = 0;  // open template and noscript elements
    int m_foreign = 0; // open svg and math elements: a title there is no page title
    int m_media = 0;   // open video and audio elements: their source elements load
    QString m_body;    // the words' text
    std::optional<QString> m_h1;
    std::optional<QString> m_h2; // only read with m_texts
    std::optional<RawLink> m_anchor;
    std::optional<QString> m_base;
    std::optional<QString> m_canonical;
    QList<RawLink> m_links;
    QList<Hreflang> m_hreflang; // addresses not yet resolved
    QStringList m_subresources; // images, scripts and styles the page loads
    QStringList m_resources;    // everything it loads, hidden parts left out; not yet resolved
    QHash<QString, QString> m_resolved; // href -> key: pages repeat their links
    std::optional<QString> m_baseKey;   // the key of every link to a part of the page
};

HtmlFacts Reader::read()
{
    m_body.reserve(m_html.size() / 2); // the words take a part of the page; one growth at most
    qsizetype textFrom = 0;
    // A "<" in the last position cannot open a tag, so the loop stops before it and that text is
    // flushed after the loop.
    qsizetype at = m_html.indexOf(u'<');
    while (at >= 0 && at + 1 < m_html.size()) {
        const QStringView rest = m_html.sliced(at);
        qsizetype next = -1;
        if (rest.startsWith(u"<!--")) {
            next = qm::web::skipHtmlComment(m_html, at);
        } else if (rest.at(1) == u'!' || rest.at(1) == u'?') {
            const qsizetype close = m_html.indexOf(u'>', at + 2);
            next = close < 0 ? m_html.size() : close + 1;
        } else if (rest.at(1) == u'/' && rest.size() > 2 && isAsciiLetter(rest.at(2))) {
            text(m_html.sliced(textFrom, at - textFrom));
            const HtmlTag tag = readHtmlTag(m_html, at + 2, true);
            endTag(tag);
            next = tag.end;
        } else if (isAsciiLetter(rest.at(1))) {
            // The text before a tag is flushed first, so any word break the tag adds lands after
            // that text.
            text(m_html.sliced(textFrom, at - textFrom));
            next = startTag(readHtmlTag(m_html, at + 1, false));
        }
        // No markup started here, as in "a < b". The search resumes one past the "<", and textFrom
        // stays put so the "<" remains in the text.
        if (next < 0) {
            at = m_html.indexOf(u'<', at + 1);
            continue;
        }
        // Comments and declarations flush the text before them without a word break: "foo<!-- x
        // -->bar" reads as "foobar".
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
            text(m_html.sliced(textFrom, at - textFrom));
        textFrom = next;
        at = m_html.indexOf(u'<', next);
    }
    // Text after the last markup, or all of the page when it holds none.
    text(m_html.sliced(textFrom));
    finish();
    return std::move(m_facts);
}

void Reader::text(QStringView raw)
{
    // Text inside template or noscript counts nowhere: not in words, headings or anchor text.
    if (raw.isEmpty() || m_hidden > 0)
        return;
    // Most runs of text hold no reference: they are taken as they are, without a copy.
    const QString decodedText =
        raw.contains(u'&') ? qm::web::decodeCharacterReferences(raw) : QString();
    const QStringView decoded = decodedText.isNull() ? raw : QStringView(decodedText);
    // Text in the head is not part of the body's words, but it still feeds any open heading or
    // anchor.
    if (!m_inHead)
        m_body.append(decoded);
    if (m_h1)
        m_h1->append(decoded);
    if (m_h2)
        m_h2->append(decoded);
    if (m_anchor)
        m_anchor->text.append(decoded);
}

void Reader::breakWords()
{
    // Repeated breaks can leave runs of spaces, which the later whitespace collapse reduces.
    m_body.append(u' ');
    if (m_anchor)
        m_anchor->text.append(u' ');
    if (m_h1)
        m_h1->append(u' ');
    if (m_h2)
        m_h2->append(u' ');
}

// Returns the position just past the end tag's ">" and sets contentEnd to where "</" starts.
// Without an end tag, both are the page's end, so the rest of the page is taken as content.
qsizetype Reader::rawTextEnd(qsizetype from, QStringView name, qsizetype *contentEnd) const
{
    // Only "</name" followed by a blank, "/" or ">" ends the text: "</titles>" is text.
    const QString endTag = QStringLiteral("</") + name;
    qsizetype close = m_html.indexOf(endTag, from, Qt::CaseInsensitive);
    while (close >= 0) {
        const qsizetype after = close + endTag.size();
        if (after >= m_html.size() || isHtmlSpace(m_html.at(after)) || m_html.at(after) == u'/' ||
            m_html.at(after) == u'>')
            break;
        // With "</titles></title >", the first match is rejected because "s" follows it, and the
        // second is accepted.
        close = m_html.indexOf(endTag, after, Qt::CaseInsensitive);
    }
    *contentEnd = close < 0 ? m_html.size() : close;
    if (close < 0)
        return m_html.size();
    // Whatever sits between the end tag's name and its ">" is skipped.
    const qsizetype gt = m_html.indexOf(u'>', close);
    return gt < 0 ? m_html.size() : gt + 1;
}

void Reader::readTitle(QStringView content)
{
    // Set even for an empty title, so only the first title element outside hidden parts is ever
    // read.
    m_titleSeen = true;
    QString text = content.toString();
    text.replace(QChar(0), QChar(QChar::ReplacementCharacter)); // as the tokenizer does
    m_facts.title = stripAndCollapseAsciiWhitespace(qm::web::decodeCharacterReferences(text));
}

void Reader::foreignTag(const HtmlTag &tag)
{
    if (tag.name != u"svg"_qs && tag.name != u"math"_qs)
        return;
    // Counting keeps nested svg or math balanced. A stray end tag cannot drive the count below
    // zero, and "<svg/>" opens nothing.
    if (tag.endTag && m_foreign > 0)
        --m_foreign;
    else if (!tag.endTag && !tag.selfClosing)
        ++m_foreign;
}

qsizetype Reader::startTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    const quint8 traits = traitsOf(name);
    foreignTag(tag);
    // A title inside svg or math is not skipped as raw text. It is handled as an ordinary tag, so
    // its text is read as page text and never as the page title.
    if ((traits & RawText) && !(name == u"title"_qs && m_foreign > 0)) {
        qsizetype contentEnd = 0;
        const qsizetype end = rawTextEnd(tag.end, name, &contentEnd);
        const QStringView content = m_html.sliced(tag.end, contentEnd - tag.end);
        // A later title, or one in a hidden part, is still skipped whole; its text goes nowhere.
        if (name == u"title"_qs && !m_titleSeen && m_hidden == 0) {
            readTitle(content);
        } else if (name == u"script"_qs) {
            // The type is compared trimmed and case-insensitively. A JSON-LD block adds its types
            // and loads nothing.
            if (tag.attribute(u"type").trimmed().compare(u"application/ld+json",
                                                         Qt::CaseInsensitive) == 0)
                addStructuredDataTypes(content, m_facts.structuredData);
            else if (tag.hasAttribute(u"src")) {
                // An external script is recorded both for the mixed-content check and as a loaded
                // resource.
                m_subresources.append(tag.attribute(u"src"));
                loads(tag.attribute(u"src"));
            }
        } else if (name == u"iframe"_qs) {
            loads(tag.attribute(u"src"));
        }
        // The content of textarea, xmp and iframe never enters the words, because it is skipped
        // here; only a break is added around it.
        if (!(traits & Unrendered))
            breakWords();
        // Returning the end past the closing tag makes read() resume after the whole element.
        return end;
    }
    if (partsWords(traits))
        breakWords();
    if (name == u"template"_qs || name == u"noscript"_qs) {
        // A counter, not a flag, so nested template or noscript elements only end hiding at the
        // outermost close.
        ++m_hidden;
    } else if (name == u"html"_qs) {
        if (m_facts.lang.isNull())
            m_facts.lang = tag.attribute(u"lang").trimmed();
    } else if (name == u"head"_qs) {
        // This flag decides whether text() counts text as body words; a body tag, or a head end
        // tag, turns it off.
        m_inHead = true;
    } else if (name == u"body"_qs) {
        m_inHead = false;
    } else if (name == u"meta"_qs) {
        meta(tag);
    } else if (name == u"link"_qs) {
        link(tag);
    } else if (name == u"base"_qs) {
        // Only the first base that has an href counts; later ones are ignored.
        if (!m_base && tag.hasAttribute(u"href"))
            m_base = tag.attribute(u"href");
    } else if ((name == u"a"_qs || name == u"area"_qs) && tag.hasAttribute(u"href") &&
               m_hidden == 0) {
        RawLink raw{tag.attribute(u"href"), {}, {}, tag.attribute(u"rel")};
        if (name == u"a"_qs && m_anchor) // a new link closes one left open
            m_links.append(*std::exchange(m_anchor, std::nullopt));
        // An area has no content, so its alt serves as its text and it is stored at once instead
        // of waiting for an end tag.
        if (name == u"area"_qs)
            m_links.append({raw.href, tag.attribute(u"alt"), {}, raw.rel});
        else
            m_anchor = raw;
    } else if (name == u"img"_qs) {
        // An alt="" counts as present. Images in hidden parts are not counted, but they still
        // reach m_subresources through the src check below.
        if (m_hidden == 0 && !tag.hasAttribute(u"alt"))
            ++m_facts.imagesWithoutAlt;
        if (m_anchor && m_anchor->imageAlt.isEmpty())
            m_anchor->imageAlt = tag.attribute(u"alt");
        if (tag.hasAttribute(u"src"))
            m_subresources.append(tag.attribute(u"src"));
        // loads ignores an empty or missing src. srcset candidates are loaded too, but they are
        // not checked for mixed content.
        loads(tag.attribute(u"src"));
        for (const QString &candidate : qm::web::srcsetUrls(tag.attribute(u"srcset")))
            loads(candidate);
        if (m_texts && m_hidden == 0) {
            const QString alt = collapseWhitespace(tag.attribute(u"alt"));
            if (!alt.isEmpty())
                m_texts->imageAlts.append(alt);
        }
    } else if (name == u"video"_qs || name == u"audio"_qs || name == u"source"_qs) {
        media(tag);
    } else if (name == u"h1"_qs) {
        // Opens the collector that text() fills until the matching end tag or finish().
        if (m_hidden == 0)
            m_h1 = QString();
    } else if (name == u"h2"_qs) {
        // The H2 count is kept for every page; the H2 text is only collected when texts were asked
        // for.
        if (m_hidden == 0)
            ++m_facts.h2Count;
        if (m_texts && m_hidden == 0)
            m_h2 = QString();
    }
    // Counts the start tags h1 to h6 outside hidden parts, once each.
    if (m_texts && m_hidden == 0 && isHeading(name))
        ++m_texts->headingCount;
    return tag.end;
}

void Reader::endTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    foreignTag(tag);
    // End tags part words by the same rule as start tags, so "</p>" separates like "<p>".
    if (partsWords(traitsOf(name)))
        breakWords();
    if ((name == u"template"_qs || name == u"noscript"_qs) && m_hidden > 0) {
        --m_hidden;
    } else if (name == u"head"_qs) {
        m_inHead = false;
    } else if ((name == u"video"_qs || name == u"audio"_qs) && m_media > 0) {
        --m_media;
    } else if (name == u"a"_qs && m_anchor) {
        m_links.append(*m_anchor);
        m_anchor.reset();
    } else if (name == u"h1"_qs && m_h1) {
        m_facts.h1.append(collapseWhitespace(*m_h1));
        m_h1.reset();
    } else if (name == u"h2"_qs && m_h2) {
        // m_h2 is only opened when m_texts is set, so m_texts is not null here.
        m_texts->h2.append(collapseWhitespace(*m_h2));
        m_h2.reset();
    }
}

void Reader::meta(const HtmlTag &tag)
{
    if (m_hidden > 0)
        return;
    // Trimmed and lower-cased, so name=" Robots " matches "robots".
    const QString name = tag.attribute(u"name").trimmed().toLower();
    const QString content = tag.attribute(u"content");
    // The first description wins, even when its content is empty.
    if (name == u"description"_qs && !m_descriptionSeen) {
        m_descriptionSeen = true;
        m_facts.description = collapseWhitespace(content);
    } else if (name == u"robots"_qs) {
        const QString value = collapseWhitespace(content);
        if (!value.isEmpty())
            m_facts.metaRobots += (m_facts.metaRobots.isEmpty() ? u""_qs : u", "_qs) + value;
    } else if (tag.attribute(u"http-equiv").trimmed().compare(u"refresh", Qt::CaseInsensitive) ==
                   0 &&
               m_facts.metaRefresh.isEmpty()) {
        m_facts.metaRefresh = collapseWhitespace(content);
    }
}

void Reader::link(const HtmlTag &tag)
{
    if (m_hidden > 0 || !tag.hasAttribute(u"href"))
        return;
    const QString rel = tag.attribute(u"rel");
    const QString href = tag.attribute(u"href");
    // The first canonical wins. Alternates are stored as written and resolved in finish().
    if (hasToken(rel, u"canonical") && !m_canonical)
        m_canonical = href;
    if (hasToken(rel, u"alternate") && tag.hasAttribute(u"hreflang"))
        m_hreflang.append({tag.attribute(u"hreflang").trimmed(), href});
    if (hasToken(rel, u"stylesheet")) {
        m_subresources.append(href);
        loads(href);
    }
}

void Reader::media(const HtmlTag &tag)
{
    if (tag.name == u"source"_qs) {
        // A source outside an open video or audio, for example inside picture, loads nothing.
        if (m_media > 0)
            loads(tag.attribute(u"src"));
    } else {
        loads(tag.attribute(u"src")); // a video or audio element may name its source itself
        // A self-closing video or audio opens nothing, so a later source is not counted as its
        // source.
        if (!tag.selfClosing)
            ++m_media;
    }
}

// An empty address loads nothing: a browser does not fetch the page itself for it.
void Reader::loads(const QString &value)
{
    // Values that are only whitespace are skipped too, as are loads inside hidden parts.
    if (m_hidden == 0 && !value.trimmed().isEmpty())
        m_resources.append(value);
}

QString Reader::resolveOnce(const qm::web::WhatwgUrl *base, const QString &href) const
{
    const qm::web::UrlParse resolved = qm::web::parseWhatwgUrl(href, base);
    // Anything that fails to parse, or that is not http or https (mailto:, javascript:), gives an
    // empty key, and callers drop it.
    if (!resolved.url || (resolved.url->scheme != "http" && resolved.url->scheme != "https"))
        return {};
    return qm::web::resourceKey(resolved.url->href());
}

QString Reader::resolve(const qm::web::WhatwgUrl *base, const QString &href)
{
    // An address parser drops leading spaces and controls; "#..." then only swaps the base's
    // fragment, which no key keeps: every link to a part of the page has the base's key.
    qsizetype first = 0;
    // Skips every leading character up to U+0020, spaces and controls alike.
    while (first < href.size() && href.at(first).unicode() <= 0x20)
        ++first;
    if (base && first < href.size() && href.at(first) == u'#') {
        // Computed lazily, at most once per page.
        if (!m_baseKey)
            m_baseKey = resolveOnce(base, QStringLiteral("#"));
        return *m_baseKey;
    }
    // The cache is keyed by the href as written, failures included, so a repeated unparseable href
    // costs one parse.
    if (const auto found = m_resolved.constFind(href); found != m_resolved.constEnd())
        return *found;
    const QString key = resolveOnce(base, href);
    m_resolved.insert(href, key);
    return key;
}

void Reader::finish()
{
    if (m_anchor) // a link never closed still leads somewhere
        m_links.append(*m_anchor);
    if (m_h1)
        m_facts.h1.append(collapseWhitespace(*m_h1));
    if (m_h2)
        m_texts->h2.append(collapseWhitespace(*m_h2));
    // Addresses are read as a browser reads them; a base that does not parse leaves the page's.
    const std::optional<qm::web::WhatwgUrl> page = qm::web::parseWhatwgUrl(m_pageAddress).url;
    std::optional<qm::web::WhatwgUrl> baseUrl = page;
    // Without a page address that parses, the base is ignored and base stays null, so only
    // absolute addresses resolve.
    if (m_base && page) {
        if (auto parsed = qm::web::parseWhatwgUrl(*m_base, &*page).url)
            baseUrl = std::move(parsed);
    }
    const qm::web::WhatwgUrl *base = baseUrl ? &*baseUrl : nullptr;
    if (m_canonical)
        m_facts.canonical = resolve(base, *m_canonical);
    for (const Hreflang &alternate : std::as_const(m_hreflang)) {
        const QString to = resolve(base, alternate.address);
        // An alternate whose address does not resolve is dropped, but its language is not kept
        // either.
        if (!to.isEmpty())
            m_facts.hreflang.append({alternate.lang, to});
    }
    QSet<QString> seen;
    for (const RawLink &raw : std::as_const(m_links)) {
        const QString to = resolve(base, raw.href);
        // Only the first link to a target is kept, with its anchor: links "Home" then "Start" to
        // the same page keep "Home".
        if (to.isEmpty() || seen.contains(to))
            continue;
        seen.insert(to);
        QString anchor = collapseWhitespace(raw.text);
        // An image link with no text takes the image's alt as its anchor.
        if (anchor.isEmpty())
            anchor = collapseWhitespace(raw.imageAlt);
        m_facts.links.append({to, anchor, collapseWhitespace(raw.rel)});
    }
    // Mixed content applies only when the page itself is https. Keys keep the scheme, so an http
    // target starts with "http:".
    if (page && page->scheme == "https") {
        for (const QString &href : std::as_const(m_subresources)) {
            const QString to = resolve(base, href);
            if (to.startsWith(u"http:") && !m_facts.mixedContent.contains(to))
                m_facts.mixedContent.append(to);
        }
    }
    QSet<QString> loaded;
    for (const QString &href : std::as_const(m_resources)) {
        const QString to = resolve(base, href);
        // Resources are kept once each, in the order first loaded.
        if (!to.isEmpty() && !loaded.contains(to)) {
            loaded.insert(to);
            m_facts.resources.append(to);
        }
    }
    // The word count, content hash and simhash are all derived from the same word list, so they
    // always describe the same text.
    const QList<QStringView> words = wordsOf(m_body);
    m_facts.wordCount = int(words.size());
    m_facts.contentHash = contentHashOf(words);
    m_facts.simhash = simhashOf(words);
    if (m_texts)
        m_texts->body = collapseWhitespace(m_body);
}

} // namespace

HtmlFacts readHtmlFacts(const QString &html, const QString &pageAddress, HtmlTexts *texts)
{
    // The temporary Reader lives for the call, during which html stays alive for its view.
    return Reader(html, pageAddress, texts).read();
}

} // namespace qm::audit
