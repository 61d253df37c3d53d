#include "standardlinks.h"

#include "characterreferences.h"
#include "resourcekey.h"
#include "whatwgurl.h"

#include <QSet>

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

// One start tag's name and, when it has one, its href value (the first one written).
struct StartTag
{
    QString name; // lower case
    std::optional<QString> href;
    qsizetype end = 0; // just past its ">"
};

// Reads the start tag whose name begins at `at` (just past its "<").
StartTag readStartTag(QStringView html, qsizetype at)
{
    StartTag tag;
    qsizetype pos = at;
    while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>' &&
           html.at(pos) != u'/')
        ++pos;
    tag.name = html.sliced(at, pos - at).toString().toLower();
    while (pos < html.size()) {
        while (pos < html.size() && (isSpace(html.at(pos)) || html.at(pos) == u'/'))
            ++pos;
        if (pos >= html.size() || html.at(pos) == u'>')
            break;
        const qsizetype nameFrom = pos;
        while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>' &&
               html.at(pos) != u'/' && (html.at(pos) != u'=' || pos == nameFrom))
            ++pos;
        const QStringView name = html.sliced(nameFrom, pos - nameFrom);
        while (pos < html.size() && isSpace(html.at(pos)))
            ++pos;
        QStringView value;
        if (pos < html.size() && html.at(pos) == u'=') {
            ++pos;
            while (pos < html.size() && isSpace(html.at(pos)))
                ++pos;
            if (pos < html.size() && (html.at(pos) == u'"' || html.at(pos) == u'\'')) {
                const QChar quote = html.at(pos);
                const qsizetype close = html.indexOf(quote, pos + 1);
                const qsizetype valueEnd = close < 0 ? html.size() : close;
                value = html.sliced(pos + 1, valueEnd - pos - 1);
                pos = close < 0 ? html.size() : close + 1;
            } else {
                const qsizetype valueFrom = pos;
                while (pos < html.size() && !isSpace(html.at(pos)) && html.at(pos) != u'>')
                    ++pos;
                value = html.sliced(valueFrom, pos - valueFrom);
            }
        }
        if (!tag.href && name.compare(u"href", Qt::CaseInsensitive) == 0)
            tag.href = decodeCharacterReferences(value);
    }
    tag.end = pos < html.size() ? pos + 1 : html.size();
    return tag;
}

// Where the raw text of a script or style element ends: just past its end tag.
qsizetype skipRawText(QStringView html, qsizetype from, QStringView name)
{
    const QString endTag = QStringLiteral("</") + name;
    const qsizetype close = html.indexOf(endTag, from, Qt::CaseInsensitive);
    return close < 0 ? html.size() : close + endTag.size();
}

} // namespace

QStringList readStandardLinks(const QString &html, const QString &pageAddress)
{
    const QStringView text(html);
    QStringList hrefs;
    std::optional<QString> base;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'<', at)) {
        if (text.sliced(at).startsWith(u"<!--")) {
            const qsizetype close = text.indexOf(u"-->", at + 4);
            at = close < 0 ? text.size() : close + 3;
            continue;
        }
        if (!isLetter(text.at(at + 1))) {
            ++at;
            continue;
        }
        const StartTag tag = readStartTag(text, at + 1);
        at = tag.end;
        if (tag.name == u"script" || tag.name == u"style")
            at = skipRawText(text, at, tag.name);
        else if ((tag.name == u"a" || tag.name == u"area") && tag.href)
            hrefs.append(*tag.href);
        else if (tag.name == u"base" && tag.href && !base)
            base = *tag.href;
    }

    const std::optional<WhatwgUrl> page = parseWhatwgUrl(pageAddress).url;
    std::optional<WhatwgUrl> baseUrl = page;
    if (base && page) {
        // A base that does not parse leaves the page's own address as the base.
        if (auto parsed = parseWhatwgUrl(*base, &*page).url)
            baseUrl = std::move(parsed);
    }
    QStringList links;
    QSet<QString> seen;
    for (const QString &href : std::as_const(hrefs)) {
        const std::optional<WhatwgUrl> resolved =
            parseWhatwgUrl(href, baseUrl ? &*baseUrl : nullptr).url;
        if (!resolved)
            continue;
        const QString key = resourceKey(resolved->href());
        if (!seen.contains(key)) {
            seen.insert(key);
            links.append(key);
        }
    }
    return links;
}

bool isHtmlContentType(const QString &contentType)
{
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() || type == u"text/html" || type == u"application/xhtml+xml";
}

} // namespace qm::web
