#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::serp {

// How a window shows a row beyond its texts.
enum class RowMark
{
    None,
    RangeLabel,   // result set: column 1 bold on cyan (a range's label, "Details: ")
    RangeEnd,     // word grid: column 1 centred and bold, columns from 1 on light yellow
    ResumeDivider // resume: columns from 1 on cyan
};

struct GridRow
{
    QStringList cells;
    RowMark mark = RowMark::None;

    friend bool operator==(const GridRow &, const GridRow &) = default;
};

using GridRows = QList<GridRow>;

inline constexpr int kResultSetColumns = 18;
inline constexpr int kWordGridColumns = 3;
inline constexpr int kResumeColumns = 17;

// A row of `columns` cells, the given texts first and empty cells after them.
GridRow gridRow(int columns, const QStringList &texts = {}, RowMark mark = RowMark::None);

// The two header rows of the result set grid.
GridRows resultSetHeaderRows();
// The header row of the word grid: "Word", "URL", "Appears".
GridRow wordGridHeaderRow();
// The header row of the resume grid.
GridRow resumeHeaderRow();

// "SERP Range: 0 To 3".
QString rangeLabel(int from, int to);

// The caption of the result set window for a phrase.
QString resultSetCaption(const QString &phrase);

// The names the two Save As dialogs propose: the phrase with the characters a file name
// cannot hold (a "/" included) replaced by "-", and ".xlsx".
QString proposedResumeFileName(const QString &phrase);
QString proposedResultSetFileName(const QString &phrase);

// The texts of the rows, as a grid export writes them.
QList<QStringList> gridTexts(const GridRows &rows);

} // namespace qm::serp
