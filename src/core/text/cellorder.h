#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::text {

// The value of a list or grid cell that reads as a number or a percentage ("2.70%", "33.333",
// "1,234"), in the given locale or in the C locale; none for any other text.
std::optional<double> cellNumber(const QString &cell, const QLocale &locale = QLocale());

// How a column sorts: by value when every cell that is not empty reads as a number (and one
// does), else as text with letter case ignored.
enum class CellOrder
{
    Text,
    Number,
};
CellOrder columnOrder(const QStringList &cells, const QLocale &locale = QLocale());

// Negative, 0 or positive as a comes before, with or after b. In a number column an empty
// cell comes before every number.
int compareCells(const QString &a, const QString &b, CellOrder order,
                 const QLocale &locale = QLocale());

} // namespace qm::text
