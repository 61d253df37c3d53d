#pragma once

#include <QString>
#include <QStringList>

namespace qm::harvest {

// Splits the content of a keywords tag into keywords: blanks trimmed at both ends, then split
// at the commas, or at the semicolons when they give more pieces. Each piece is cleaned with
// cleanKeyword but not trimmed, so a blank after a separator stays and an empty piece stays
// as an empty keyword. An empty content gives no keyword.
QStringList splitKeywords(const QString &content);

// The text without the punctuation, symbols and control characters of the single-byte
// Western character set (the blank and the digits stay). Letters of every language stay, and
// characters outside that set are kept.
QString cleanKeyword(const QString &text);

} // namespace qm::harvest
