#include "termcounting.h"

#include "text/casefolding.h"

#include <QList>
#include <QSet>

namespace qm::serp {

namespace {

// For each prefix of the term, the length of its longest proper border (a prefix that is
// also a suffix), so a failed comparison never steps back in the text.
QList<qsizetype> borderLengths(QStringView term)
{
    QList<qsizetype> border(term.size(), 0);
    qsizetype length = 0;
    for (qsizetype i = 1; i < term.size(); ++i) {
        while (length > 0 && term[i] != term[length])
            length = border[length - 1];
        if (term[i] == term[length])
            ++length;
        border[i] = length;
    }
    return border;
}

// Overlapping occurrences in one pass over the text (Knuth-Morris-Pratt): time in the sum of
// the lengths, however often the term matches.
qint64 countOverlapping(QStringView text, QStringView term)
{
    const QList<qsizetype> border = borderLengths(term);
    qint64 count = 0;
    qsizetype matched = 0;
    for (const QChar c : text) {
        while (matched > 0 && c != term[matched])
            matched = border[matched - 1];
        if (c == term[matched])
            ++matched;
        if (matched == term.size()) {
            ++count;
            matched = border[matched - 1];
        }
    }
    return count;
}

} // namespace

qint64 countTermOccurrences(const QString &text, const QString &term, Qt::CaseSensitivity cs)
{
    if (term.isEmpty() || term.size() > text.size())
        return 0;
    if (cs == Qt::CaseSensitive)
        return countOverlapping(text, term);
    return countOverlapping(qm::text::foldedForComparison(text),
                            qm::text::foldedForComparison(term));
}

namespace {

// The text after the first mark up to the next end character; no value when either is missing.
std::optional<QString> textAfterMark(const QString &page, qsizetype markAt, qsizetype markSize,
                                     QChar end)
{
    const qsizetype start = markAt + markSize;
    const qsizetype stop = page.indexOf(end, start);
    if (stop < 0)
        return std::nullopt;
    return page.mid(start, stop - start);
}

} // namespace

std::optional<QString> pageTitleText(const QString &page)
{
    static const QString metaMark = QStringLiteral("name=\"title\" content=\"");
    static const QString elementMark = QStringLiteral("<title>");
    const qsizetype metaAt = page.indexOf(metaMark, 0, Qt::CaseInsensitive);
    if (metaAt >= 0)
        return textAfterMark(page, metaAt, metaMark.size(), u'"');
    const qsizetype elementAt = page.indexOf(elementMark, 0, Qt::CaseInsensitive);
    if (elementAt >= 0)
        return textAfterMark(page, elementAt, elementMark.size(), u'<');
    return std::nullopt;
}

namespace {

QStringList metaMarks(const QString &word)
{
    return {
        QStringLiteral("name=\"") + word + QStringLiteral("\" content=\""),
        QStringLiteral("name=") + word + QStringLiteral(" content=\""),
        QStringLiteral("name=") + word + QStringLiteral(" content="),
        QStringLiteral("name = \"") + word + QStringLiteral("\" content = \""),
    };
}

// A tag of the form <meta content="VALUE" name="WORD">: the value ends nine characters
// before the word and starts after the quote that follows the content mark.
std::optional<QString> contentFirstText(const QString &page, const QString &word,
                                        const QString &contentMark)
{
    const qsizetype wordAt = page.indexOf(word, 0, Qt::CaseInsensitive);
    if (wordAt < 0)
        return std::nullopt;
    const qsizetype lastEnd = wordAt - 13; // the mark must end at or before this character
    const qsizetype lastStart = lastEnd - contentMark.size() + 1;
    if (lastStart < 0)
        return std::nullopt;
    const qsizetype markAt = page.lastIndexOf(contentMark, lastStart, Qt::CaseInsensitive);
    if (markAt < 0)
        return std::nullopt;
    const qsizetype start = markAt + contentMark.size() + 1;
    return page.mid(start, wordAt - 9 - start + 1);
}

} // namespace

std::optional<QString> metaPlaceText(const QString &page, MetaPlace place)
{
    const QString word = place == MetaPlace::Description ? QStringLiteral("description")
                                                         : QStringLiteral("keywords");
    for (const QString &mark : metaMarks(word)) {
        const qsizetype at = page.indexOf(mark, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype start = at + mark.size();
        const qsizetype quote = page.indexOf(u'"', start);
        if (quote < 0)
            return std::nullopt;
        return page.mid(start, quote - start + 1);
    }
    const QString contentMark = place == MetaPlace::Description ? QStringLiteral("<meta content=")
                                                                : QStringLiteral("content=");
    return contentFirstText(page, word, contentMark);
}

QStringList distinctTerms(const QStringList &terms)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &term : terms) {
        const QString key = term.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            distinct.append(term);
        }
    }
    return distinct;
}

} // namespace qm::serp
