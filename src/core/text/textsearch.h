#pragma once

#include <QString>
#include <QStringView>

namespace qm::text {

// The text between the first occurrence of `first` and the first occurrence of `second`
// found from the character after the start of `first` (both letter case ignored), with
// blanks removed at both ends. Empty when either marker is missing.
QString textBetween(const QString &text, const QString &first, const QString &second);

// How many times `sought` occurs in the text, letter case ignored, left to right without
// overlaps. An empty text or an empty `sought` gives 0.
qsizetype countOccurrences(QStringView text, QStringView sought);

// The text without space characters at either end (other white space is kept).
QStringView trimBlanks(QStringView text);

} // namespace qm::text
