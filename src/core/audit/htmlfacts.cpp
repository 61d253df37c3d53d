#include "htmlfacts.h"

#include "htmltag.h"
#include "structureddata.h"
#include "textmeasure.h"

#include "web/characterreferences.h"
#include "web/htmlcomment.h"
#include "web/resourcekey.h"
#include "web/whatwgurl.h"

#include <QSet>

#include <optional>
#include <utility>

namespace qm::audit {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Elements that sit inside a line of text: their tags do not part the words around them.
bool isInline(const QString &name)
{
    static const QSet<QString> names{
        u"a"_qs,    u"abbr"_qs, u"b"_qs,    u"bdi"_qs,   u"bdo"_qs,  u"cite"_qs,   u"code"_qs,
        u"data"_qs, u"dfn"_qs,  u"em"_qs,   u"font"_qs,  u"i"_qs,    u"kbd"_qs,    u"mark"_qs,
        u"q"_qs,    u"s"_qs,    u"samp"_qs, u"small"_qs, u"span"_qs, u"strong"_qs, u"sub"_qs,
        u"sup"_qs,  u"time"_qs, u"u"_qs,    u"var"_qs,   u"wbr"_qs,  u"ins"_qs,    u"del"_qs};
    return names.contains(name);
}

// Elements a page shows nothing of: their tags do not part the words around them either.
bool isUnrendered(const QString &name)
{
    static const QSet<QString> names{u"script"_qs,   u"style"_qs,   u"title"_qs,   u"template"_qs,
                                     u"noscript"_qs, u"noembed"_qs, u"noframes"_qs};
    return names.contains(name);
}

bool isHeading(const QString &name)
{
    return name.size() == 2 && name.at(0) == u'h' && name.at(1) >= u'1' && name.at(1) <= u'6';
}

// Elements whose text the tokenizer reads as plain text up to their end tag.
bool hasRawText(const QString &name)
{
    static const QSet<QString> names{u"script"_qs, u"style"_qs,  u"title"_qs,   u"textarea"_qs,
                                     u"xmp"_qs,    u"iframe"_qs, u"noembed"_qs, u"noframes"_qs};
    return names.contains(name);
}

struct RawLink
{
    QString href;
    QString text;
    QString imageAlt;
    QString rel;
};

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
    qsizetype rawTextEnd(qsizetype from, QStringView name, qsizetype *contentEnd) const;
    void breakWords();
    void readTitle(QStringView content);
    void foreignTag(const HtmlTag &tag);
    // The address a link's href leads to, as a browser resolves it, in its resource-key form;
    // empty when it does not parse or is not http(s).
    QString resolve(const qm::web::WhatwgUrl *base, const QString &href) const;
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
    QString m_body;    // the words' text
    std::optional<QString> m_h1;
    std::optional<QString> m_h2; // only read with m_texts
    std::optional<RawLink> m_anchor;
    std::optional<QString> m_base;
    std::optional<QString> m_canonical;
    QList<RawLink> m_links;
    QList<Hreflang> m_hreflang; // addresses not yet resolved
    QStringList m_subresources; // images, scripts and styles the page loads
};

HtmlFacts Reader::read()
{
    m_body.reserve(m_html.size() / 2); // the words take a part of the page; one growth at most
    qsizetype textFrom = 0;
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
            text(m_html.sliced(textFrom, at - textFrom));
            next = startTag(readHtmlTag(m_html, at + 1, false));
        }
        if (next < 0) {
            at = m_html.indexOf(u'<', at + 1);
            continue;
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
            text(m_html.sliced(textFrom, at - textFrom));
        textFrom = next;
        at = m_html.indexOf(u'<', next);
    }
    text(m_html.sliced(textFrom));
    finish();
    return std::move(m_facts);
}

void Reader::text(QStringView raw)
{
    if (raw.isEmpty() || m_hidden > 0)
        return;
    // Most runs of text hold no reference: they are taken as they are, without a copy.
    const QString decodedText =
        raw.contains(u'&') ? qm::web::decodeCharacterReferences(raw) : QString();
    const QStringView decoded = decodedText.isNull() ? raw : QStringView(decodedText);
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
    m_body.append(u' ');
    if (m_anchor)
        m_anchor->text.append(u' ');
    if (m_h1)
        m_h1->append(u' ');
    if (m_h2)
        m_h2->append(u' ');
}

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
        close = m_html.indexOf(endTag, after, Qt::CaseInsensitive);
    }
    *contentEnd = close < 0 ? m_html.size() : close;
    if (close < 0)
        return m_html.size();
    const qsizetype gt = m_html.indexOf(u'>', close);
    return gt < 0 ? m_html.size() : gt + 1;
}

void Reader::readTitle(QStringView content)
{
    m_titleSeen = true;
    QString text = content.toString();
    text.replace(QChar(0), QChar(QChar::ReplacementCharacter)); // as the tokenizer does
    m_facts.title = stripAndCollapseAsciiWhitespace(qm::web::decodeCharacterReferences(text));
}

void Reader::foreignTag(const HtmlTag &tag)
{
    if (tag.name != u"svg" && tag.name != u"math")
        return;
    if (tag.endTag && m_foreign > 0)
        --m_foreign;
    else if (!tag.endTag && !tag.selfClosing)
        ++m_foreign;
}

qsizetype Reader::startTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    foreignTag(tag);
    if (hasRawText(name) && !(name == u"title" && m_foreign > 0)) {
        qsizetype contentEnd = 0;
        const qsizetype end = rawTextEnd(tag.end, name, &contentEnd);
        const QStringView content = m_html.sliced(tag.end, contentEnd - tag.end);
        if (name == u"title" && !m_titleSeen && m_hidden == 0) {
            readTitle(content);
        } else if (name == u"script") {
            if (tag.attribute(u"type").trimmed().compare(u"application/ld+json",
                                                         Qt::CaseInsensitive) == 0)
                addStructuredDataTypes(content, m_facts.structuredData);
            else if (tag.hasAttribute(u"src"))
                m_subresources.append(tag.attribute(u"src"));
        }
        if (!isUnrendered(name))
            breakWords();
        return end;
    }
    if (!isInline(name) && !isUnrendered(name))
        breakWords();
    if (name == u"template" || name == u"noscript") {
        ++m_hidden;
    } else if (name == u"html") {
        if (m_facts.lang.isNull())
            m_facts.lang = tag.attribute(u"lang").trimmed();
    } else if (name == u"head") {
        m_inHead = true;
    } else if (name == u"body") {
        m_inHead = false;
    } else if (name == u"meta") {
        meta(tag);
    } else if (name == u"link") {
        link(tag);
    } else if (name == u"base") {
        if (!m_base && tag.hasAttribute(u"href"))
            m_base = tag.attribute(u"href");
    } else if ((name == u"a" || name == u"area") && tag.hasAttribute(u"href") && m_hidden == 0) {
        RawLink raw{tag.attribute(u"href"), {}, {}, tag.attribute(u"rel")};
        if (name == u"a" && m_anchor) // a new link closes one left open
            m_links.append(*std::exchange(m_anchor, std::nullopt));
        if (name == u"area")
            m_links.append({raw.href, tag.attribute(u"alt"), {}, raw.rel});
        else
            m_anchor = raw;
    } else if (name == u"img") {
        if (m_hidden == 0 && !tag.hasAttribute(u"alt"))
            ++m_facts.imagesWithoutAlt;
        if (m_anchor && m_anchor->imageAlt.isEmpty())
            m_anchor->imageAlt = tag.attribute(u"alt");
        if (tag.hasAttribute(u"src"))
            m_subresources.append(tag.attribute(u"src"));
        if (m_texts && m_hidden == 0) {
            const QString alt = collapseWhitespace(tag.attribute(u"alt"));
            if (!alt.isEmpty())
                m_texts->imageAlts.append(alt);
        }
    } else if (name == u"h1") {
        if (m_hidden == 0)
            m_h1 = QString();
    } else if (name == u"h2") {
        if (m_hidden == 0)
            ++m_facts.h2Count;
        if (m_texts && m_hidden == 0)
            m_h2 = QString();
    }
    if (m_texts && m_hidden == 0 && isHeading(name))
        ++m_texts->headingCount;
    return tag.end;
}

void Reader::endTag(const HtmlTag &tag)
{
    const QString &name = tag.name;
    foreignTag(tag);
    if (!isInline(name) && !isUnrendered(name))
        breakWords();
    if ((name == u"template" || name == u"noscript") && m_hidden > 0) {
        --m_hidden;
    } else if (name == u"head") {
        m_inHead = false;
    } else if (name == u"a" && m_anchor) {
        m_links.append(*m_anchor);
        m_anchor.reset();
    } else if (name == u"h1" && m_h1) {
        m_facts.h1.append(collapseWhitespace(*m_h1));
        m_h1.reset();
    } else if (name == u"h2" && m_h2) {
        m_texts->h2.append(collapseWhitespace(*m_h2));
        m_h2.reset();
    }
}

void Reader::meta(const HtmlTag &tag)
{
    if (m_hidden > 0)
        return;
    const QString name = tag.attribute(u"name").trimmed().toLower();
    const QString content = tag.attribute(u"content");
    if (name == u"description" && !m_descriptionSeen) {
        m_descriptionSeen = true;
        m_facts.description = collapseWhitespace(content);
    } else if (name == u"robots") {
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
    if (hasToken(rel, u"canonical") && !m_canonical)
        m_canonical = href;
    if (hasToken(rel, u"alternate") && tag.hasAttribute(u"hreflang"))
        m_hreflang.append({tag.attribute(u"hreflang").trimmed(), href});
    if (hasToken(rel, u"stylesheet"))
        m_subresources.append(href);
}

QString Reader::resolve(const qm::web::WhatwgUrl *base, const QString &href) const
{
    const qm::web::UrlParse resolved = qm::web::parseWhatwgUrl(href, base);
    if (!resolved.url || (resolved.url->scheme != "http" && resolved.url->scheme != "https"))
        return {};
    return qm::web::resourceKey(resolved.url->href());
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
    if (m_base && page) {
        if (auto parsed = qm::web::parseWhatwgUrl(*m_base, &*page).url)
            baseUrl = std::move(parsed);
    }
    const qm::web::WhatwgUrl *base = baseUrl ? &*baseUrl : nullptr;
    if (m_canonical)
        m_facts.canonical = resolve(base, *m_canonical);
    for (const Hreflang &alternate : std::as_const(m_hreflang)) {
        const QString to = resolve(base, alternate.address);
        if (!to.isEmpty())
            m_facts.hreflang.append({alternate.lang, to});
    }
    QSet<QString> seen;
    for (const RawLink &raw : std::as_const(m_links)) {
        const QString to = resolve(base, raw.href);
        if (to.isEmpty() || seen.contains(to))
            continue;
        seen.insert(to);
        QString anchor = collapseWhitespace(raw.text);
        if (anchor.isEmpty())
            anchor = collapseWhitespace(raw.imageAlt);
        m_facts.links.append({to, anchor, collapseWhitespace(raw.rel)});
    }
    if (page && page->scheme == "https") {
        for (const QString &href : std::as_const(m_subresources)) {
            const QString to = resolve(base, href);
            if (to.startsWith(u"http:") && !m_facts.mixedContent.contains(to))
                m_facts.mixedContent.append(to);
        }
    }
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
    return Reader(html, pageAddress, texts).read();
}

} // namespace qm::audit
