#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace qm::text {

// Rounding works on the value's decimal digits (its 15 significant digits), so a value
// written 2.675 is a half and rounds like one, whatever its binary form.

// Rounds to `decimals` places, halves to the even neighbour: 2.665 -> 2.66, 2.675 -> 2.68.
double roundHalfEven(double value, int decimals);

// Rounds to `decimals` places, halves away from zero, as a display format does.
double roundHalfAwayFromZero(double value, int decimals);

// Fixed two decimals in the locale's number format (decimal separator, digit grouping,
// leading zero), rounded halves to even: 3 -> "3.00", 1234.5 -> "1,234.50" (English).
QString formatTwoDecimals(double value, const QLocale &locale = QLocale());

// The "##.###" rule: the value rounded to at most three decimals (halves away from zero, as
// that format rounds) and read back as a number: 100/3 -> 33.333, 20/3 -> 6.667.
double roundThreeDecimals(double value);

// roundThreeDecimals written in shortest form: "33.333", "50", "6.667" ("33,333" in German).
QString threeDecimalsText(double value, const QLocale &locale = QLocale());

// The shortest text of the value: no trailing zeros, no digit grouping, the locale's decimal
// separator: 12.5 -> "12.5", 0 -> "0", 33.33 -> "33.33".
QString shortestText(double value, const QLocale &locale = QLocale());

// The value rounded to two decimals, halves to even, in shortest form: 33.333 -> "33.33".
QString shortestTwoDecimalsText(double value, const QLocale &locale = QLocale());

// The number at the start of a text: leading blanks skipped, an optional sign, digits and
// at most one '.' as decimal point, up to the first other character. "12abc" -> 12,
// " 3.5x" -> 3.5, "abc" -> 0. The point is always '.', whatever the locale.
double leadingNumber(QStringView text);

} // namespace qm::text
