#include "htmltag.h"

#include "web/characterreferences.h"

namespace qm::audit {

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QString HtmlTag::attribute(QStringView attributeName) const
{
    for (const Attribute &a : attributes) {
        if (a.name == attributeName)
            return a.value.isNull() ? QStringLiteral("") : a.value;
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
        pos = close < 0 ? html.size() : close + 1;
        return value;
    }
    const qsizetype from = pos;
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
    while (pos < html.size() && !endsName(html.at(pos)))
        ++pos;
    tag.name = html.sliced(at, pos - at).toString().toLower();
    while (pos < html.size()) {
        const qsizetype gapFrom = pos;
        while (pos < html.size() && (isHtmlSpace(html.at(pos)) || html.at(pos) == u'/'))
            ++pos;
        if (pos >= html.size() || html.at(pos) == u'>') {
            // A "/" inside an unquoted value is part of the value, not of the tag's end.
            tag.selfClosing = pos < html.size() && pos > gapFrom && html.at(pos - 1) == u'/';
            break;
        }
        const qsizetype nameFrom = pos;
        while (pos < html.size() && !endsName(html.at(pos)) &&
               (html.at(pos) != u'=' || pos == nameFrom))
            ++pos;
        const QString name = html.sliced(nameFrom, pos - nameFrom).toString().toLower();
        while (pos < html.size() && isHtmlSpace(html.at(pos)))
            ++pos;
        QString value = QStringLiteral("");
        if (pos < html.size() && html.at(pos) == u'=') {
            ++pos;
            value = qm::web::decodeCharacterReferences(readValue(html, pos),
                                                       qm::web::ReferenceContext::Attribute);
        }
        if (!endTag && !tag.hasAttribute(name))
            tag.attributes.append({name, value});
    }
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
        if (pos > from && list.sliced(from, pos - from).compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace qm::audit
