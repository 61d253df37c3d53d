#include "metatagparser.h"

#include "text/escapes.h"
#include "text/textsearch.h"

namespace qm::web {

namespace {

// One blank is appended to the tag before reading it; positions at or past the tag's end
// read as that blank.
struct PaddedTag
{
    QStringView text;
    qsizetype size() const { return text.size() + 1; }
    char16_t at(qsizetype i) const { return i < text.size() ? text[i].unicode() : u' '; }
    qsizetype indexOf(char16_t c, qsizetype from) const
    {
        for (qsizetype i = from; i < size(); ++i) {
            if (at(i) == c)
                return i;
        }
        return -1;
    }
    // Text from begin to end (exclusive), the padding blank included when reached.
    QStringView slice(qsizetype begin, qsizetype end) const
    {
        end = std::min(end, text.size());
        return begin < end ? text.sliced(begin, end - begin) : QStringView();
    }
};

QString valueAfter(const PaddedTag &tag, qsizetype equalsAt)
{
    const qsizetype nextBlank = tag.indexOf(u' ', equalsAt + 1);
    const qsizetype openQuote = tag.indexOf(u'"', equalsAt + 1);
    qsizetype end = nextBlank; // exclusive
    if (openQuote >= 0 && openQuote < nextBlank) {
        const qsizetype closeQuote = tag.indexOf(u'"', openQuote + 1);
        end = closeQuote >= 0 ? closeQuote + 1 : tag.size();
    }
    QStringView value = qm::text::trimBlanks(tag.slice(equalsAt + 1, end));
    if (value.endsWith(u'"'))
        value.chop(1);
    if (value.startsWith(u'"'))
        value = value.sliced(1);
    return value.toString();
}

} // namespace

QString titleToMetaTag(const QString &text)
{
    static const QString open = QStringLiteral("<title>");
    static const QString close = QStringLiteral("</title>");
    const QString title = qm::text::textBetween(text, open, close);
    const QString element = open + title + close;
    const qsizetype first = text.indexOf(element, 0, Qt::CaseInsensitive);
    if (first < 0)
        return text;
    const QString tag = qm::text::expandEscapes(
        QStringLiteral("<meta name=\\qTitle\\q content=\\q") + title + QStringLiteral("\\q />\\n"));
    QString result;
    result.reserve(text.size() - element.size() + tag.size());
    qsizetype from = 0;
    for (qsizetype at = first; at >= 0; at = text.indexOf(element, from, Qt::CaseInsensitive)) {
        result.append(QStringView(text).sliced(from, at - from));
        result.append(tag);
        from = at + element.size();
    }
    result.append(QStringView(text).sliced(from));
    return result;
}

QString tagAttributeValue(QStringView tagText, QStringView attribute)
{
    const PaddedTag tag{tagText};
    for (qsizetype equalsAt = tag.indexOf(u'=', 0); equalsAt >= 0;
         equalsAt = tag.indexOf(u'=', equalsAt + 1)) {
        const qsizetype blank = equalsAt > 0 ? tagText.lastIndexOf(u' ', equalsAt - 1) : -1;
        const qsizetype nameStart = blank >= 0 ? blank : 0;
        const QStringView name = qm::text::trimBlanks(tag.slice(nameStart, equalsAt));
        if (name.compare(attribute, Qt::CaseInsensitive) == 0)
            return valueAfter(tag, equalsAt);
    }
    return {};
}

} // namespace qm::web
