/*
 * A lightweight tag reader for the HTML scan. readHtmlTag reads one tag from its name to just past
 * its ">", lowers names, and keeps raw attribute values as views into the page. attribute()
 * decodes a value only when asked for it. isHtmlSpace and hasToken are small helpers the scanner
 * shares.
 */
#include "htmltag.h"

#include "web/characterreferences.h"

namespace qm::audit {

bool isHtmlSpace(QChar c)
{
    // HTML's whitespace set; a vertical tab is not in it.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QString HtmlTag::attribute(QStringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return a.rawValue.isEmpty() ? QStringLiteral("")
                                        : qm::web::decodeCharacterReferences(
                                              a.rawValue, qm::web::ReferenceContext::Attribute);
    }
    return {};
}

bool HtmlTag::hasAttribute(QStringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return true;
    }
    return false;
}

namespace {

bool endsName(QChar c)
{
    return isHtmlSpace(c) || c == u'>' || c == u'/';
}

// A name in lower case. Most are written so already: those are not copied but point into
// the page's text.
QString lowerCaseName(QStringView name)
{
    for (const QChar c : name) {
        // Any upper-case letter or non-ASCII character forces a lowered copy. Otherwise
        // fromRawData points into the page without copying.
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return name.toString().toLower();
    }
    return QString::fromRawData(name.data(), name.size());
}

// A value after "=": quoted by " or ', else up to a space or ">". `pos` ends past it.
QStringView readValue(QStringView html, qsizetype &pos)
{
    while (pos < html.size() && isHtmlSpace(html.at(pos)))
        ++pos;
    if (pos < html.size() && (html.at(pos) == u'"' || html.at(pos) == u'\'')) {
        const QChar quote = html.at(pos);
        const qsizetype close = html.indexOf(quote, pos + 1);
        const qsizetype valueEnd = close < 0 ? html.size() : close;
        const QStringView value = html.sliced(pos + 1, valueEnd - pos - 1);
        // An unclosed quote runs the value to the page's end.
        pos = close < 0 ? html.size() : close + 1;
        return value;
    }
    const qsizetype from = pos;
    // An unquoted value stops only at whitespace or ">", so in "href=/a/>" the value is "/a/".
    while (pos < html.size() && !isHtmlSpace(html.at(pos)) && html.at(pos) != u'>')
        ++pos;
    return html.sliced(from, pos - from);
}

} // namespace

HtmlTag readHtmlTag(QStringView html, qsizetype at, bool endTag)
{
    HtmlTag tag;
    tag.endTag = endTag;
    qsizetype pos = at;
    // The name runs up to whitespace, ">" or "/".
    while (pos < html.size() && !endsName(html.at(pos)))
        ++pos;
    tag.name = lowerCaseName(html.sliced(at, pos - at));
    while (pos < html.size()) {
        const qsizetype gapFrom = pos;
        // Slashes between attributes are skipped like spaces.
        while (pos < html.size() && (isHtmlSpace(html.at(pos)) || html.at(pos) == u'/'))
            ++pos;
        if (pos >= html.size() || html.at(pos) == u'>') {
            // A "/" inside an unquoted value is part of the value, not of the tag's end.
            tag.selfClosing = pos < html.size() && pos > gapFrom && html.at(pos - 1) == u'/';
            break;
        }
        const qsizetype nameFrom = pos;
        // An "=" ends a name unless it is the first character, so "<a =x>" yields an attribute
        // named "=x".
        while (pos < html.size() && !endsName(html.at(pos)) &&
               (html.at(pos) != u'=' || pos == nameFrom))
            ++pos;
        const QString name = lowerCaseName(html.sliced(nameFrom, pos - nameFrom));
        while (pos < html.size() && isHtmlSpace(html.at(pos)))
            ++pos;
        QStringView value;
        if (pos < html.size() && html.at(pos) == u'=') {
            ++pos;
            value = readValue(html, pos);
        }
        // End tags keep no attributes, and a repeated name is dropped so the first one wins.
        if (!endTag && !tag.hasAttribute(name))
            tag.attributes.append({name, value});
    }
    // A tag with no ">" ends at the page's end.
    tag.end = pos < html.size() ? pos + 1 : html.size();
    return tag;
}

bool hasToken(QStringView list, QStringView token)
{
    qsizetype pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && isHtmlSpace(list.at(pos)))
            ++pos;
        const qsizetype from = pos;
        while (pos < list.size() && !isHtmlSpace(list.at(pos)))
            ++pos;
        // Tokens split only on HTML whitespace: "nofollow Canonical" holds "canonical", while
        // "a,canonical" is one token and does not.
        if (pos > from && list.sliced(from, pos - from).compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace qm::audit
