#pragma once

#include "web/documentelements.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::serp {

// The total of results a results page gives, read from the first link whose target holds
// "swrnum": the text after its last "=". 0 when no element qualifies; no value (a failure)
// when that text is not a whole number.
std::optional<qint64> readResultsTotal(const web::DocumentElements &elements);

// The result addresses of a results page in document order: for every element of class
// exactly "fl" whose target holds "related:", all the text after it, kept as found.
QStringList collectResultUrls(const web::DocumentElements &elements);

// Whether a collected address may be analysed. Every address without a scheme is accepted
// (results are host and path, "host:port/path" included), and so are http and https ones;
// an address with any other scheme cannot be fetched and is rejected.
bool urlAccepted(const QString &address);

// The collected addresses without rejected ones and without repeats (equal without regard
// to case; the first form found stays), in their first order. Empty slots count as
// addresses, so one empty one stays.
QStringList cleanResultUrls(const QStringList &addresses);

} // namespace qm::serp
