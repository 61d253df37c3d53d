#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qm::serp {

// Where on a page a term can stand.
enum class TermPlace
{
    Address,
    Title,
    Description,
    H1,
    H2,
    Body,
    ImageAlt,
};
inline constexpr int kTermPlaceCount = 7;
QString termPlaceName(TermPlace place);

using PlaceCounts = std::array<qint64, kTermPlaceCount>;

// What the gap analysis needs of one page: its texts by place and its figures. A page that
// could not be fetched carries its failure and nothing else.
struct GapPageInput
{
    QString address;
    QString failure; // empty when the page was read
    QString title;
    QString description;
    QStringList h1;
    QStringList h2;
    QString bodyText;
    QStringList imageAlts;
    qint64 wordCount = 0;
    qint64 headingCount = 0;
    QStringList structuredDataTypes;
    bool indexable = true;
    QString canonical;
    qint64 ttfbMs = -1; // -1: not measured
    qint64 sizeBytes = 0;
};

// One page of the analysis with how often each term stands in each place.
struct GapPageRow
{
    GapPageInput page;
    QList<PlaceCounts> termCounts; // per term
};

// One term: how many top pages use it in each place, and how often the user's page does.
struct GapTermRow
{
    QString term;
    PlaceCounts topPagesUsing{};
    PlaceCounts ownCounts{};
    qint64 topPagesRead = 0;
};

// One figure: the top pages' median against the user's value (no value: not known).
struct GapFigureRow
{
    QString name;
    std::optional<double> topMedian;
    std::optional<double> own;
};

struct GapReport
{
    QList<GapPageRow> topPages;
    GapPageRow ownPage;
    QList<GapTermRow> terms;
    QList<GapFigureRow> figures;
};

// Occurrences of term in text, letter case ignored, as whole words: "shoe" is not counted in
// "shoes". A term of several words matches them with any blanks between.
qint64 countTermWords(const QString &text, const QString &term);

// The counts of a term in each place of a page. In the address, "-", "_", "/", "." and "+"
// part words, and percent escapes are read.
PlaceCounts countTermPlaces(const GapPageInput &page, const QString &term);

// The middle value, or the mean of the two middle ones; none for no values.
std::optional<double> median(QList<double> values);

// The gap between the top pages and the user's page. Pages that could not be read are kept
// in the rows, with their failure, and left out of every count and median.
GapReport analyseGap(const QStringList &terms, const QList<GapPageInput> &topPages,
                     const GapPageInput &ownPage);

} // namespace qm::serp
