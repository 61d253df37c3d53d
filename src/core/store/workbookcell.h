#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qm::store {

// What a column of a saved grid holds. The caller says it from the column's meaning, so a
// keyword "2024" stays text while a count "2024" is a number.
enum class ColumnKind
{
    Text,
    Number,
    Percent
};
using ColumnKinds = QList<ColumnKind>;

// A cell stored as a number; a percentage is stored as its fraction (13.51% as 0.1351) and
// shown with a percent format.
struct NumberCell
{
    double value = 0;
    bool percent = false;

    friend bool operator==(const NumberCell &, const NumberCell &) = default;
};

// The number a cell of a Number or Percent column holds, its decimal point being ".".
// A plain decimal (12.5, -3, 0; no leading zeros such as 007, at most 15 digits so nothing is
// rounded) is a number in both. A Percent column also takes a percentage ("13.51%", "5%")
// whose whole part may carry the locale's digit grouping: with several dots the last one is
// the decimal point ("1.234.50%" is how "1,234.50%" reads once a grid's commas are dots).
// Anything else, and every cell of a Text column, is text.
std::optional<NumberCell> cellNumber(const QString &text, ColumnKind kind);

// The longest text a cell of the format holds.
inline constexpr qsizetype kMaxCellLength = 32767;

// The text cut so that it fits a cell, " [cut]" ending what is kept; unchanged when it fits.
// A character made of two halves is never split.
QString cutToCellLimit(const QString &text);

} // namespace qm::store
