#pragma once

#include "gapanalysis.h"

namespace qm::serp {

// The texts and figures of an HTML page that the gap analysis compares: title, description,
// H1 and H2 texts, body words, image alt texts, heading count, JSON-LD types, robots noindex
// and canonical. Scripts, styles and comments are passed over; character references read.
GapPageInput readGapPage(const QString &address, const QString &html);

} // namespace qm::serp
