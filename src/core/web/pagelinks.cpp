#include "pagelinks.h"

#include "characterreferences.h"
#include "htmlcomment.h"
#include "whatwgurl.h"

#include <optional>

namespace qm::web {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// One start tag: its name and the attributes links need (the first of each name).
struct StartTag
{
    QString name; // lower case
    std::optional<QString> href;
    QString rel;
    qsizetype end = 0; // just past its ">"
};

struct Attribute
{
    QStringView name;
    QStringView value;
};

// Reads one attribute from `pos`; false at the tag's end.
bool readAttribute(QStringView html, qsizetype &pos, Attribute &attribute)
{
    while (pos < html.size() && (isSpace(html.at(pos)) || html.at(pos) == u'/'))
        ++pos;
    if (pos >= html.size() || html.at(pos) == u'>')
        return false;
    const qsizetype nameFrom = pos;
    while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>' &&
           html.at(pos) != u'/' && (html.at(pos) != u'=' || pos == nameFrom))
        ++pos;
    attribute.name = html.sliced(nameFrom, pos - nameFrom);
    attribute.value = {};
    while (pos < html.size() && isSpace(html.at(pos)))
        ++pos;
    if (pos >= html.size() || html.at(pos) != u'=')
        return true;
    ++pos;
    while (pos < html.size() && isSpace(html.at(pos)))
        ++pos;
    if (pos < html.size() && (html.at(pos) == u'"' || html.at(pos) == u'\'')) {
        const qsizetype close = html.indexOf(html.at(pos), pos + 1);
        const qsizetype valueEnd = close < 0 ? html.size() : close;
        attribute.value = html.sliced(pos + 1, valueEnd - pos - 1);
        pos = close < 0 ? html.size() : close + 1;
    } else {
        const qsizetype valueFrom = pos;
        while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>')
            ++pos;
        attribute.value = html.sliced(valueFrom, pos - valueFrom);
    }
    return true;
}

// A value as the tokenizer gives it: line breaks made "\n" as the input stream makes them
// (a CR from a character reference stays), then its character references read.
QString attributeValue(QStringView raw)
{
    if (!raw.contains(u'\r'))
        return decodeCharacterReferences(raw, ReferenceContext::Attribute);
    QString value = raw.toString();
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(u'\r', u'\n');
    return decodeCharacterReferences(value, ReferenceContext::Attribute);
}

// Reads the start tag whose name begins at `at` (just past its "<").
StartTag readStartTag(QStringView html, qsizetype at)
{
    StartTag tag;
    qsizetype pos = at;
    while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>' &&
           html.at(pos) != u'/')
        ++pos;
    tag.name = html.sliced(at, pos - at).toString().toLower();
    const bool wantsLinks = tag.name == u"a"_qs || tag.name == u"area"_qs || tag.name == u"base"_qs;
    bool relSeen = false;
    Attribute attribute;
    while (readAttribute(html, pos, attribute)) {
        if (!wantsLinks)
            continue;
        if (!tag.href && attribute.name.compare(u"href", Qt::CaseInsensitive) == 0)
            tag.href = attributeValue(attribute.value);
        else if (!relSeen && attribute.name.compare(u"rel", Qt::CaseInsensitive) == 0) {
            relSeen = true;
            tag.rel = attributeValue(attribute.value);
        }
    }
    tag.end = pos < html.size() ? pos + 1 : html.size();
    return tag;
}

// Just past the end tag of the element `name` whose text starts at `from`: "</name" then a
// blank, "/" or ">". Template contents may hold templates of their own.
qsizetype skipElementText(QStringView html, qsizetype from, QStringView name)
{
    const bool nests = name == u"template"_qs;
    int depth = 1;
    for (qsizetype at = from; (at = html.indexOf(u'<', at)) >= 0; ++at) {
        const bool closing = at + 1 < html.size() && html.at(at + 1) == u'/';
        const qsizetype nameAt = at + (closing ? 2 : 1);
        if (!html.sliced(nameAt).startsWith(name, Qt::CaseInsensitive))
            continue;
        const qsizetype after = nameAt + name.size();
        if (after < html.size() && !isSpace(html.at(after)) && html.at(after) != u'/' &&
            html.at(after) != u'>')
            continue;
        if (!closing) {
            depth += nests ? 1 : 0;
            continue;
        }
        if (--depth == 0) {
            const qsizetype close = html.indexOf(u'>', after);
            return close < 0 ? html.size() : close + 1;
        }
    }
    return html.size();
}

bool hasOpaqueText(const QString &name)
{
    // noscript too: a browser runs scripts, so it reads that element's text as plain text.
    static const QStringView kNames[] = {u"script",   u"style",   u"textarea", u"title",
                                         u"xmp",      u"iframe",  u"noembed",  u"noframes",
                                         u"template", u"noscript"};
    for (const QStringView known : kNames) {
        if (name == known)
            return true;
    }
    return false;
}

struct RawLink
{
    QString element;
    QString value;
    QString rel;
};

} // namespace

QList<PageLink> readPageLinks(const QString &html, const QString &pageAddress)
{
    const QStringView text(html);
    QList<RawLink> raw;
    std::optional<QString> base;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'<', at)) {
        const QChar next = text.at(at + 1);
        if (text.sliced(at).startsWith(u"<!--")) {
            at = skipHtmlComment(text, at);
            continue;
        }
        if (next == u'!' || next == u'?' || next == u'/') {
            // An end tag or a bogus comment: nothing in it is a link.
            const qsizetype close = text.indexOf(u'>', at + 2);
            at = close < 0 ? text.size() : close + 1;
            continue;
        }
        if (!isLetter(next)) {
            ++at;
            continue;
        }
        StartTag tag = readStartTag(text, at + 1);
        at = tag.end;
        if (tag.name == u"plaintext"_qs)
            break;
        if (hasOpaqueText(tag.name))
            at = skipElementText(text, at, tag.name);
        else if ((tag.name == u"a"_qs || tag.name == u"area"_qs) && tag.href)
            raw.append({tag.name, *tag.href, tag.rel});
        else if (tag.name == u"base"_qs && tag.href && !base)
            base = *tag.href;
    }

    const UrlParse page = parseWhatwgUrl(pageAddress);
    std::optional<WhatwgUrl> baseUrl = page.url;
    if (base && page.url) {
        // A base that does not parse leaves the page's own address as the base.
        if (auto parsed = parseWhatwgUrl(*base, &*page.url).url)
            baseUrl = std::move(parsed);
    }
    QList<PageLink> links;
    links.reserve(raw.size());
    for (RawLink &link : raw) {
        const UrlParse resolved = parseWhatwgUrl(link.value, baseUrl ? &*baseUrl : nullptr);
        links.append({std::move(link.element), std::move(link.value), std::move(link.rel),
                      resolved.url ? resolved.url->href() : QString(), resolved.failure});
    }
    return links;
}

} // namespace qm::web
