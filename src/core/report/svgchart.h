#pragma once

#include <QList>
#include <QString>

namespace qm::report {

struct ChartBar
{
    QString label;
    qint64 value = 0;
    QString color; // a CSS color; empty: the report's blue
};

// A horizontal bar chart as inline SVG, with its title, each bar's label and value written
// beside it (so it prints and reads without colour too). Labels are escaped.
QString barChartSvg(const QString &title, const QList<ChartBar> &bars);

} // namespace qm::report
