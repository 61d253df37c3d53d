/*
 * Turns a GapReport into tables of text for pages, terms and figures, each led by a header row.
 * Numbers become text here, so every consumer shows the same formatting, and unknown values become
 * empty cells.
 */
#include "gaprows.h"

namespace qm::serp {

namespace {

QString number(const std::optional<double> &value)
{
    // Whole values print without decimals and others with one: 12.0 shows as "12", 2.5 as "2.5",
    // and no value as an empty cell.
    return value ? QString::number(*value, 'f', *value == qint64(*value) ? 0 : 1) : QString();
}

// Only places with a count above zero appear, in TermPlace order, for example "Title 1, Body 4". A
// term found nowhere gives an empty cell.
QString placesText(const PlaceCounts &counts)
{
    QStringList parts;
    for (int place = 0; place < kTermPlaceCount; ++place) {
        if (counts[place] > 0)
            parts.append(termPlaceName(TermPlace(place)) + u' ' + QString::number(counts[place]));
    }
    return parts.join(QStringLiteral(", "));
}

QStringList pageRow(const QString &rank, const GapPageRow &row)
{
    const GapPageInput &p = row.page;
    QStringList cells{rank, p.address, p.failure};
    if (p.failure.isEmpty()) {
        cells << p.title << p.description << p.h1.join(QStringLiteral(" | "))
              << QString::number(p.wordCount) << QString::number(p.headingCount)
              << p.structuredDataTypes.join(QStringLiteral(", "))
              << (p.indexable ? QStringLiteral("Yes") : QStringLiteral("No")) << p.canonical
              << (p.ttfbMs < 0 ? QString() : QString::number(p.ttfbMs))
              << QString::number(p.sizeBytes);
    } else {
        // Ten empty cells stand in for the ten columns from title to size, so a failed page's term
        // columns stay under their headers.
        cells << QStringList(10);
    }
    for (const PlaceCounts &counts : row.termCounts)
        cells.append(placesText(counts));
    return cells;
}

} // namespace

QList<QStringList> gapPageRows(const GapReport &report, const QStringList &terms)
{
    QStringList header{QStringLiteral("Rank"),
                       QStringLiteral("Address"),
                       QStringLiteral("Not read"),
                       QStringLiteral("Title"),
                       QStringLiteral("Description"),
                       QStringLiteral("H1"),
                       QStringLiteral("Words"),
                       QStringLiteral("Headings"),
                       QStringLiteral("Structured data"),
                       QStringLiteral("Indexable"),
                       QStringLiteral("Canonical"),
                       QStringLiteral("TTFB (ms)"),
                       QStringLiteral("Size (bytes)")};
    // One column per term, in the order of terms. The columns line up with each row's termCounts
    // only when terms is the same list the report was analysed with.
    for (const QString &term : terms)
        header.append(QStringLiteral("\"") + term + QStringLiteral("\" where"));
    QList<QStringList> rows{header};
    for (qsizetype i = 0; i < report.topPages.size(); ++i)
        rows.append(pageRow(QString::number(i + 1), report.topPages.at(i)));
    rows.append(pageRow(QStringLiteral("Yours"), report.ownPage));
    return rows;
}

QList<QStringList> gapTermRows(const GapReport &report)
{
    QList<QStringList> rows{{QStringLiteral("Term"), QStringLiteral("Place"),
                             QStringLiteral("Top pages using it"), QStringLiteral("Your page")}};
    for (const GapTermRow &term : report.terms) {
        for (int place = 0; place < kTermPlaceCount; ++place) {
            // Every term gets all seven places, even those where no page uses it. "3 of 8" means 3
            // of the 8 read top pages have the term there.
            rows.append(
                {term.term, termPlaceName(TermPlace(place)),
                 QStringLiteral("%1 of %2").arg(term.topPagesUsing[place]).arg(term.topPagesRead),
                 QString::number(term.ownCounts[place])});
        }
    }
    return rows;
}

QList<QStringList> gapSummaryRows(const GapReport &report)
{
    QList<QStringList> rows{
        {QStringLiteral("Figure"), QStringLiteral("Top pages' median"), QStringLiteral("Yours")}};
    for (const GapFigureRow &figure : report.figures)
        rows.append({figure.name, number(figure.topMedian), number(figure.own)});
    return rows;
}

} // namespace qm::serp
