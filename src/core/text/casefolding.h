#pragma once

#include <QString>
#include <QStringView>

namespace qm::text {

// The text as QString's case-insensitive comparison sees it, unit for unit: two texts compare
// equal with letter case ignored exactly when their folded forms are equal, so the folded form
// serves as a hash key or as input to a case-sensitive search. A low surrogate is folded through
// the character it forms with the high surrogate before it; the high one is left as it is.
QString foldedForComparison(QStringView text);

} // namespace qm::text
