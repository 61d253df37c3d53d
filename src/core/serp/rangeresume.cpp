/*
 * Writes the resume rows that close a range from its RangeFigures. Each term gets a row of
 * per-place occurrence totals with their share of the place's words, address-part totals and
 * shares, and the top-subdomain count with its share of the subdomain words. A tinted divider row
 * ends the range. Every zero denominator is replaced by 1 first, so no share divides by zero.
 */
#include "rangeresume.h"

#include "text/localenumbers.h"

namespace qm::serp {

namespace {

double atLeastOne(double value)
{
    // A place with no words divides by 1, so its share is the total × 100.
    return value == 0 ? 1 : value;
}

QString numberText(double value)
{
    return text::shortestText(value);
}

} // namespace

GridRows rangeResumeRows(const RangeFigures &figures)
{
    const PlaceTotals words{atLeastOne(figures.placeWordTotals.title),
                            atLeastOne(figures.placeWordTotals.description),
                            atLeastOne(figures.placeWordTotals.keywords),
                            atLeastOne(figures.placeWordTotals.wholePage)};
    const double subdomainWords = atLeastOne(figures.subdomainWordTotal);
    GridRows rows;
    for (qsizetype w = 0; w < figures.terms.size(); ++w) {
        // value(w) gives a default when a list has fewer entries than there are terms.
        const PlaceTotals totals = figures.termTotals.value(w);
        const UrlPartSummary summary = figures.urlSummary.value(w);
        const qint64 top = figures.topSubdomainCounts.value(w);
        // Rounded to no decimals; for example, 3 × 100 / 40 gives 7.5 before rounding.
        const double topShare = text::roundHalfEven(double(top) * 100.0 / subdomainWords, 0);
        QStringList cells{figures.terms.at(w)};
        for (const auto &[total, placeWords] : {std::pair{totals.title, words.title},
                                                std::pair{totals.description, words.description},
                                                std::pair{totals.keywords, words.keywords},
                                                std::pair{totals.wholePage, words.wholePage}}) {
            // Each place's occurrence total is followed by its percentage of that place's words
            // over the range.
            cells << numberText(total) << text::shortestTwoDecimalsText(total * 100.0 / placeWords);
        }
        cells << QString::number(summary.domainTotal) << summary.domainShare << QString::number(top)
              << numberText(topShare) << QString::number(summary.directoryTotal)
              << summary.directoryShare << QString::number(summary.pageUrlTotal)
              << summary.pageUrlShare;
        rows.append(gridRow(kResumeColumns, cells));
    }
    rows.append(gridRow(kResumeColumns, {}, RowMark::ResumeDivider));
    return rows;
}

} // namespace qm::serp
