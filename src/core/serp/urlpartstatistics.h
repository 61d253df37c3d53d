#pragma once

#include "urlparts.h"

#include <QList>
#include <QString>

namespace qm::serp {

// The address-part counts of the addresses of one results page read: per position on the
// page, one entry per term.
using UrlTermRows = QList<QList<UrlPartCount>>;

// The statistics of one term over a range's addresses.
struct UrlPartSummary
{
    QString domainShare;    // domain total × 100 / T, single precision
    QString sampleDensity;  // occurrences in the address texts × 100 / N, single precision
    QString directoryShare; // directory total × 100 / T, double precision
    QString pageUrlShare;   // page-name total × 100 / T, double precision
    qint64 domainTotal = 0;
    qint64 directoryTotal = 0;
    qint64 pageUrlTotal = 0;

    friend bool operator==(const UrlPartSummary &, const UrlPartSummary &) = default;
};

// Sums the rows of positions 0 to positions − 1 per term and works out the shares. T, the
// base of the shares, is the occurrences of every term in every address text (1 when there
// are none); positions is N, the number of results the range asked for.
QList<UrlPartSummary> summariseUrlParts(const UrlTermRows &rows, qsizetype termCount,
                                        qsizetype positions);

// A share in single precision (count × 100 / base, two decimals, halves to even) as text.
QString singlePrecisionShareText(qint64 count, qint64 base);
// The same worked out in double precision.
QString doublePrecisionShareText(qint64 count, qint64 base);

} // namespace qm::serp
