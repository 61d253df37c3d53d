/*
 * Counts search terms in a page's title, meta description, meta keywords and full text, and turns
 * those counts into grid cells and running totals. countPage fills one PageCounts. resultBlockRows
 * formats an address's block from it plus address-part counts. addPageTotals adds it into
 * per-place word totals and per-term occurrence totals. A place counts as found only when its text
 * exists; a missing place shows "0" cells and adds nothing to the totals.
 */
#include "pagecounts.h"

#include "separators.h"
#include "termcounting.h"
#include "text/localenumbers.h"

namespace qm::serp {

namespace {

PlaceCount countPlace(const std::optional<QString> &text, const QStringList &terms,
                      Qt::CaseSensitivity cs)
{
    PlaceCount place;
    // No such place in the page: found stays false and counts stays empty.
    if (!text)
        return place;
    place.found = true;
    place.words = wordCount(*text);
    for (const QString &term : terms)
        place.counts.append(countTermOccurrences(*text, term, cs));
    return place;
}

// The count and density cells of term row w in one place; "0" where nothing was counted.
QStringList placeCells(const PlaceCount &place, qsizetype w)
{
    // The size guard also covers a place counted with fewer terms than the grid asks for.
    if (!place.found || w >= place.counts.size())
        return {QStringLiteral("0"), QStringLiteral("0")};
    const qint64 count = place.counts.at(w);
    return {QString::number(count), densityText(count, place.words)};
}

// Each distinct term is counted once, in the row of its first entry; its repeats show 0.
PlaceCount countWholePage(const QString &page, const QStringList &terms)
{
    PlaceCount place{true, wordCount(page), {}};
    const QStringList distinct = distinctTerms(terms);
    QStringList counted;
    for (const QString &term : terms) {
        // For terms ["Seo", "seo", "Seo"] only the first can be counted. The later two match it
        // without regard to case, so they get 0 and the page's occurrences are not added up three
        // times.
        const bool first = distinct.contains(term, Qt::CaseSensitive) &&
                           !counted.contains(term, Qt::CaseInsensitive);
        place.counts.append(first ? countTermOccurrences(page, term, Qt::CaseInsensitive) : 0);
        if (first)
            counted.append(term);
    }
    return place;
}

} // namespace

PageCounts countPage(const QString &page, const QStringList &terms, Qt::CaseSensitivity cs)
{
    PageCounts counts;
    counts.title = countPlace(pageTitleText(page), terms, cs);
    counts.description = countPlace(metaPlaceText(page, MetaPlace::Description), terms, cs);
    counts.keywords = countPlace(metaPlaceText(page, MetaPlace::Keywords), terms, cs);
    counts.wholePage = countWholePage(page, terms);
    return counts;
}

QString densityText(qint64 count, qint64 words)
{
    // Example: 3 occurrences in 200 words gives 1.5; with 0 words the count itself is the share,
    // so 3 shows as 300.
    const double share = double(count) * 100.0 / double(words == 0 ? 1 : words);
    return text::shortestTwoDecimalsText(share);
}

GridRows resultBlockRows(const QString &address, qint64 rank, const QStringList &terms,
                         const PageCounts &page, const QList<UrlPartCount> &urlCounts)
{
    // The block opens with a row holding an empty rank cell and the address.
    GridRows rows{gridRow(kResultSetColumns, {QString(), address})};
    // Address-part densities are measured against the word count of the address itself, not of the
    // page.
    const qint64 addressWords = wordCount(address);
    for (qsizetype w = 0; w < terms.size(); ++w) {
        // A term without an address-part entry gets a default UrlPartCount.
        const UrlPartCount url = w < urlCounts.size() ? urlCounts.at(w) : UrlPartCount();
        QStringList cells{QString::number(rank), terms.at(w)};
        cells << placeCells(page.title, w) << placeCells(page.description, w)
              << placeCells(page.keywords, w) << placeCells(page.wholePage, w);
        // Domain, subdomain, directory and page name, in that order, each followed by its density.
        for (const qint64 part : {url.domain, url.subdomain, url.directory, url.pageName})
            cells << QString::number(part) << densityText(part, addressWords);
        rows.append(gridRow(kResultSetColumns, cells));
    }
    return rows;
}

void addPageTotals(const PageCounts &page, PlaceTotals &wordTotals, QList<PlaceTotals> &termTotals)
{
    // The pointer-to-member picks the same place inside every term's PlaceTotals, so one lambda
    // serves all four places. The loop stops at the shorter of the place's counts and termTotals.
    const auto add = [&termTotals](const PlaceCount &place, double &words,
                                   double PlaceTotals::*field, double placeWords) {
        if (!place.found)
            return;
        words += placeWords;
        for (qsizetype w = 0; w < place.counts.size() && w < termTotals.size(); ++w)
            termTotals[w].*field += double(place.counts.at(w));
    };
    add(page.title, wordTotals.title, &PlaceTotals::title, double(page.title.words));
    add(page.description, wordTotals.description, &PlaceTotals::description,
        double(page.description.words));
    add(page.keywords, wordTotals.keywords, &PlaceTotals::keywords, double(page.keywords.words));
    add(page.wholePage, wordTotals.wholePage, &PlaceTotals::wholePage,
        double(page.wholePage.words));
}

} // namespace qm::serp
