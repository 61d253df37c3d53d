#pragma once

#include <QString>

namespace qm::serp {

// The results-page address of a range From..To: the base address, the phrase
// (percent-encoded so blanks, "&" and "#" cannot break the query), the interface language,
// the start result From × 10 and, unless the range is one page, the number of results asked.
QString queryAddress(const QString &baseAddress, const QString &phrase, const QString &languageCode,
                     int from, int to);

} // namespace qm::serp
