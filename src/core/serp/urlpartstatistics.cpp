/*
 * Sums per-term address-part counts over the first N result rows and turns them into percentage
 * texts. The shares are taken over the occurrences of all terms together, and the density over N.
 */
#include "urlpartstatistics.h"

#include "text/localenumbers.h"

namespace qm::serp {

QString singlePrecisionShareText(qint64 count, qint64 base)
{
    // The quotient is taken in float and only then widened, so these shares carry single-precision
    // rounding: 1 of 3 gives 33.333332 before the two-decimal text.
    const float share = float(count) * 100.0f / float(base);
    return text::shortestTwoDecimalsText(double(share));
}

QString doublePrecisionShareText(qint64 count, qint64 base)
{
    return text::shortestTwoDecimalsText(double(count) * 100.0 / double(base));
}

QList<UrlPartSummary> summariseUrlParts(const UrlTermRows &rows, qsizetype termCount,
                                        qsizetype positions)
{
    QList<UrlPartSummary> summary(termCount);
    QList<qint64> occurrences(termCount, 0);
    // Rows past positions are ignored, and a short row leaves the missing terms at zero.
    for (qsizetype u = 0; u < positions && u < rows.size(); ++u) {
        const QList<UrlPartCount> &row = rows.at(u);
        for (qsizetype t = 0; t < termCount && t < row.size(); ++t) {
            occurrences[t] += row.at(t).occurrences;
            summary[t].domainTotal += row.at(t).domain;
            summary[t].directoryTotal += row.at(t).directory;
            summary[t].pageUrlTotal += row.at(t).pageName;
        }
    }
    qint64 base = 0;
    for (const qint64 count : occurrences)
        base += count;
    // Both divisors are kept at 1 or more, so no share divides by zero. With 3 occurrences over 10
    // positions the density is 30.
    if (base == 0)
        base = 1;
    const qint64 sample = positions == 0 ? 1 : positions;
    for (qsizetype t = 0; t < termCount; ++t) {
        UrlPartSummary &term = summary[t];
        term.domainShare = singlePrecisionShareText(term.domainTotal, base);
        term.sampleDensity = singlePrecisionShareText(occurrences.at(t), sample);
        term.directoryShare = doublePrecisionShareText(term.directoryTotal, base);
        term.pageUrlShare = doublePrecisionShareText(term.pageUrlTotal, base);
    }
    return summary;
}

} // namespace qm::serp
