#include "metatagparser.h"

#include "text/textsearch.h"
#include "titledpage.h"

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
    const TitledPage page(text);
    return page.hasTitleTag() ? page.toString() : text;
}

QString tagAttributeValue(QStringView tagText, QStringView attribute)
{
    const PaddedTag tag{tagText};
    // The last blank before each "=" is tracked on the way, not searched back for: a long run
    // of "=" without blanks would otherwise cost time in the square of its length.
    qsizetype nameStart = 0;
    for (qsizetype at = 0; at < tagText.size(); ++at) {
        const QChar c = tagText[at];
        if (c == u' ') {
            nameStart = at;
        } else if (c == u'=') {
            const QStringView name = qm::text::trimBlanks(tag.slice(nameStart, at));
            if (name.compare(attribute, Qt::CaseInsensitive) == 0)
                return valueAfter(tag, at);
        }
    }
    return {};
}

} // namespace qm::web
