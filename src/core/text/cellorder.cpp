/*
 * Reads cells as numbers, with an optional trailing "%" and the given locale tried before the C
 * locale, and decides from a whole column whether it sorts by value or as text; compareCells then
 * orders two cells by that decision.
 */
#include "cellorder.h"

#include <cmath>

namespace qm::text {

std::optional<double> cellNumber(const QString &cell, const QLocale &locale)
{
    QString text = cell.trimmed();
    // The percent sign is only dropped, not divided out: "5 %" reads as 5.
    if (text.endsWith(u'%'))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

CellOrder columnOrder(const QStringList &cells, const QLocale &locale)
{
    bool anyNumber = false;
    for (const QString &cell : cells) {
        if (cell.trimmed().isEmpty())
            continue;
        // A single non-empty cell that is not a number makes the whole column text.
        if (!cellNumber(cell, locale))
            return CellOrder::Text;
        anyNumber = true;
    }
    return anyNumber ? CellOrder::Number : CellOrder::Text;
}

int compareCells(const QString &a, const QString &b, CellOrder order, const QLocale &locale)
{
    if (order == CellOrder::Text)
        return a.compare(b, Qt::CaseInsensitive);
    const std::optional<double> x = cellNumber(a, locale);
    const std::optional<double> y = cellNumber(b, locale);
    // A missing number sorts first: no value against 3 gives 0 - 1 = -1.
    if (!x || !y)
        return int(x.has_value()) - int(y.has_value());
    return *x < *y ? -1 : (*y < *x ? 1 : 0);
}

} // namespace qm::text
