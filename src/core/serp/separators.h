#pragma once

#include <QString>
#include <QStringView>

namespace qm::serp {

// The word splitter's normal form: punctuation and line breaks become blanks, the
// apostrophe becomes "´" (so "don't" stays one word), tabs become blanks and runs of
// blanks become one. Letters, digits, "}", "#" and "@" stay.
QString normalizeSeparators(const QString &text);

// The number of words of a text: the pieces of its normal form, trimmed of blanks at both
// ends and split at blanks. An empty normal form has 0 words.
qsizetype wordCount(const QString &text);

} // namespace qm::serp
