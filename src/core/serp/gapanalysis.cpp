/*
 * Counts each term in each place of a page, and compares the top pages' medians with the user's
 * page. analyseGap first builds one row for each page, holding per-term PlaceCounts. It then
 * counts, for each term, how many read top pages use it in each place, and finally takes each
 * figure's median over the read top pages. Pages with a failure keep their rows, with all-zero
 * counts, but both passes skip them, so topPagesRead and the medians cover only the pages that
 * were read.
 */
#include "gapanalysis.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace qm::serp {

namespace {

// Sums countTermWords over a list, for places that hold several texts, such as headings and alt
// texts.
qint64 countInAll(const QStringList &texts, const QString &term)
{
    qint64 total = 0;
    for (const QString &text : texts)
        total += countTermWords(text, term);
    return total;
}

// Percent escapes are decoded as UTF-8 first, then each separator becomes a space. So
// "red-running_shoes" reads as "red running shoes", and a two-word term can match across a hyphen.
QString addressWords(const QString &address)
{
    QString text = QUrl::fromPercentEncoding(address.toUtf8());
    static const QRegularExpression separators(QStringLiteral("[-_/.+:?=&]"));
    return text.replace(separators, QStringLiteral(" "));
}

using Figure = std::function<std::optional<double>(const GapPageInput &)>;

// The figures, in the order the summary lists them. Each returns the page's value, or no value
// when it is not known; only TTFB does that, when ttfbMs is negative.
QList<std::pair<QString, Figure>> figureDefinitions()
{
    return {
        {QStringLiteral("Word count"),
         [](const GapPageInput &p) {
             return double(p.wordCount);
         }},
        {QStringLiteral("Headings"),
         [](const GapPageInput &p) {
             return double(p.headingCount);
         }},
        {QStringLiteral("Title length"),
         [](const GapPageInput &p) {
             return double(p.title.size());
         }},
        {QStringLiteral("Description length"),
         [](const GapPageInput &p) {
             return double(p.description.size());
         }},
        {QStringLiteral("Structured data types"),
         [](const GapPageInput &p) {
             return double(p.structuredDataTypes.size());
         }},
        {QStringLiteral("TTFB (ms)"),
         [](const GapPageInput &p) -> std::optional<double> {
             if (p.ttfbMs < 0)
                 return std::nullopt;
             return double(p.ttfbMs);
         }},
        {QStringLiteral("Size (bytes)"),
         [](const GapPageInput &p) {
             return double(p.sizeBytes);
         }},
    };
}

} // namespace

// The list is indexed by the enum's value, so it must follow the TermPlace order.
QString termPlaceName(TermPlace place)
{
    static const QStringList names = {QStringLiteral("Address"),     QStringLiteral("Title"),
                                      QStringLiteral("Description"), QStringLiteral("H1"),
                                      QStringLiteral("H2"),          QStringLiteral("Body"),
                                      QStringLiteral("Image alt")};
    return names.at(int(place));
}

// The words are regex-escaped and joined by \s+, with lookarounds that forbid a word character on
// either side. For example, "running  shoe" becomes running\s+shoe: it matches "Running\nshoe" but
// not "running shoes". Unicode properties let \w cover letters outside ASCII.
qint64 countTermWords(const QString &text, const QString &term)
{
    // simplified() folds runs of blanks into one space, so a term made only of blanks has no words
    // and counts 0.
    const QStringList words = term.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || text.isEmpty())
        return 0;
    QStringList escaped;
    for (const QString &word : words)
        escaped.append(QRegularExpression::escape(word));
    const QRegularExpression pattern(
        QStringLiteral("(?<![\\w])") + escaped.join(u"\\s+") + QStringLiteral("(?![\\w])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    qint64 count = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

PlaceCounts countTermPlaces(const GapPageInput &page, const QString &term)
{
    // Value-initialised, so every place starts at 0.
    PlaceCounts counts{};
    counts[int(TermPlace::Address)] = countTermWords(addressWords(page.address), term);
    counts[int(TermPlace::Title)] = countTermWords(page.title, term);
    counts[int(TermPlace::Description)] = countTermWords(page.description, term);
    counts[int(TermPlace::H1)] = countInAll(page.h1, term);
    counts[int(TermPlace::H2)] = countInAll(page.h2, term);
    counts[int(TermPlace::Body)] = countTermWords(page.bodyText, term);
    counts[int(TermPlace::ImageAlt)] = countInAll(page.imageAlts, term);
    return counts;
}

// The list is taken by value, so sorting leaves the caller's copy alone. {3,1,2} sorts to {1,2,3}
// and gives 2; {4,1,3,2} gives (2+3)/2 = 2.5.
std::optional<double> median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values.at(middle);
    return (values.at(middle - 1) + values.at(middle)) / 2;
}

GapReport analyseGap(const QStringList &terms, const QList<GapPageInput> &topPages,
                     const GapPageInput &ownPage)
{
    // A failed page gets a zeroed PlaceCounts for each term, so every row still has one entry per
    // term and the index t below is valid in each row.
    const auto rowFor = [&terms](const GapPageInput &page) {
        GapPageRow row{page, {}};
        for (const QString &term : terms)
            row.termCounts.append(page.failure.isEmpty() ? countTermPlaces(page, term)
                                                         : PlaceCounts{});
        return row;
    };
    GapReport report;
    for (const GapPageInput &page : topPages)
        report.topPages.append(rowFor(page));
    report.ownPage = rowFor(ownPage);

    for (qsizetype t = 0; t < terms.size(); ++t) {
        // The user's counts are used as they stand; if the user's page failed, they are all 0.
        GapTermRow row{terms.at(t), {}, report.ownPage.termCounts.at(t), 0};
        for (const GapPageRow &page : std::as_const(report.topPages)) {
            if (!page.page.failure.isEmpty())
                continue;
            ++row.topPagesRead;
            for (int place = 0; place < kTermPlaceCount; ++place)
                row.topPagesUsing[place] += page.termCounts.at(t)[place] > 0 ? 1 : 0;
        }
        report.terms.append(row);
    }

    for (const auto &[name, figure] : figureDefinitions()) {
        QList<double> values;
        for (const GapPageRow &page : std::as_const(report.topPages)) {
            if (!page.page.failure.isEmpty())
                continue;
            if (const auto value = figure(page.page))
                values.append(*value);
        }
        // When the user's page failed, its value stays unknown rather than being shown as 0.
        const std::optional<double> own =
            ownPage.failure.isEmpty() ? figure(ownPage) : std::nullopt;
        // With no read top pages there are no values, and the median stays unknown.
        report.figures.append({name, median(values), own});
    }
    return report;
}

} // namespace qm::serp
