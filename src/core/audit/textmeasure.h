#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm::audit {

// Whitespace runs made one space, the ends trimmed.
QString collapseWhitespace(QStringView text);

// A title as a browser shows it: runs of ASCII whitespace made one space, none at either
// end; other spaces (no-break, em) are kept as written.
QString stripAndCollapseAsciiWhitespace(QStringView text);

// Characters as people count them: code points, not UTF-16 units.
int codePointLength(QStringView text);

// The words of a text: runs of non-whitespace characters that hold at least one letter or
// digit, as views into the text.
QList<QStringView> wordsOf(QStringView text);

// A hash of the words, equal for texts with the same words in the same order.
QString contentHashOf(const QList<QStringView> &words);

// A 64-bit SimHash of the words' 5-shingles (lower case); a text of fewer words is one shingle.
quint64 simhashOf(const QList<QStringView> &words);

// The share of equal bits of two SimHashes, from 0 to 1.
double simhashSimilarity(quint64 a, quint64 b);

} // namespace qm::audit
