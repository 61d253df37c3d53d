/*
 * Small case-insensitive search helpers: trimBlanks strips only U+0020 at either end and cleans
 * the value textBetween finds between two markers, while countOccurrences counts matches that do
 * not overlap.
 */
#include "textsearch.h"

namespace qm::text {

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QString textBetween(const QString &text, const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return {};
    const qsizetype firstAt = text.indexOf(first, 0, Qt::CaseInsensitive);
    if (firstAt < 0)
        return {};
    // Searching from firstAt + 1 lets the closer start inside the opener. A missing closer gives
    // -1, which the check below also turns into an empty result.
    const qsizetype secondAt = text.indexOf(second, firstAt + 1, Qt::CaseInsensitive);
    const qsizetype valueStart = firstAt + first.size();
    // A closing marker that overlaps the opening one leaves nothing between them.
    if (secondAt < valueStart)
        return {};
    return trimBlanks(QStringView(text).sliced(valueStart, secondAt - valueStart)).toString();
}

qsizetype countOccurrences(QStringView text, QStringView sought)
{
    if (text.isEmpty() || sought.isEmpty())
        return 0;
    qsizetype count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(sought, from, Qt::CaseInsensitive)) >= 0) {
        ++count;
        // Skipping the whole match keeps the counts from overlapping: "aaaa" with "aa" gives 2,
        // not 3.
        from += sought.size();
    }
    return count;
}

} // namespace qm::text
