/*
 * Rewrites text so that separators become single blanks, then counts words as the blank-separated
 * pieces of that form.
 */
#include "separators.h"

namespace qm::serp {

namespace {

bool becomesBlank(QChar c)
{
    static const QString separators = QStringLiteral(".;-,|:\"/\\*?¿!$[]{=%+<>&)(«»_\r\n\t");
    return c.unicode() == 0 || separators.contains(c);
}

} // namespace

QString normalizeSeparators(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar mapped = c == u'\'' ? QChar(u'´') : becomesBlank(c) ? QChar(u' ') : c;
        // A blank is dropped when the result already ends with one, so ", " and a tab after a
        // comma both become one blank.
        if (mapped == u' ' && result.endsWith(u' '))
            continue;
        result.append(mapped);
    }
    return result;
}

qsizetype wordCount(const QString &text)
{
    const QString normalForm = normalizeSeparators(text);
    QStringView normal(normalForm);
    while (normal.startsWith(u' '))
        normal = normal.mid(1);
    while (normal.endsWith(u' '))
        normal.chop(1);
    // Example: ",a, b," normalises to " a b ", trims to "a b", and has one blank, so 2 words.
    return normal.isEmpty() ? 0 : normal.count(u' ') + 1;
}

} // namespace qm::serp
