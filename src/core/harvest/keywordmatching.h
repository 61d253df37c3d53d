#pragma once

#include <QLocale>
#include <QString>

namespace qm::harvest {

class MetaTagList;

// The keyword the matching box stands for: the part after the last "=", or the whole text.
QString matchedKeyword(const QString &keywordText);

// How many times the keyword can be removed from the content, one first occurrence after the
// other (letter case counts). A removal can join two pieces into a new occurrence, so this
// can exceed the plain number of occurrences. An empty keyword counts 0.
int countMatches(QString content, const QString &keyword);

// Counts the keyword of the matching box in every row's content into "Appears" (an empty box
// leaves every count as it is), then works out each row's share of all counts.
void matchKeyword(MetaTagList &list, const QString &keywordText, const QLocale &locale = QLocale());

// Writes each row's share of the total of "Appears": at most three decimals, shortest form.
void matchShares(MetaTagList &list, const QLocale &locale = QLocale());

} // namespace qm::harvest
