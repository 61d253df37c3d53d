/*
 * Draws a horizontal bar chart as an inline SVG figure. Each bar's length is scaled against the
 * largest value, its label sits in a fixed column on the left, and its number is written just
 * right of the bar. The fixed sizes below set the layout, and the markup relies on the .chart
 * classes of the shared report style.
 */
#include "svgchart.h"

#include "htmltext.h"

#include <algorithm>

namespace qm::report {

namespace {

constexpr int kWidth = 360;
constexpr int kLabelWidth = 110;
constexpr int kValueWidth = 50;
constexpr int kBarHeight = 18;
constexpr int kGap = 6;
constexpr int kTitleHeight = 24;

} // namespace

QString barChartSvg(const QString &title, const QList<ChartBar> &bars)
{
    // Starting at 1 keeps the division below from dividing by zero when every value is 0 or
    // negative.
    qint64 largest = 1;
    for (const ChartBar &bar : bars)
        largest = std::max(largest, bar.value);
    // An empty chart still gets one row of height, which holds the "none" line.
    const int rows = std::max<int>(1, int(bars.size()));
    const int height = kTitleHeight + rows * (kBarHeight + kGap);
    // Bars get what is left of the width after the label and value columns: 360 − 110 − 50 = 200
    // pixels.
    const int room = kWidth - kLabelWidth - kValueWidth;
    QString svg =
        QStringLiteral("<figure class=\"chart\"><svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "role=\"img\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">")
            .arg(kWidth)
            .arg(height);
    svg += QStringLiteral("<title>") + escapeHtml(title) + QStringLiteral("</title>");
    svg += QStringLiteral("<text x=\"0\" y=\"16\" class=\"chart-title\">") + escapeHtml(title) +
           QStringLiteral("</text>");
    if (bars.isEmpty())
        svg += QStringLiteral("<text x=\"0\" y=\"%1\">none</text>").arg(kTitleHeight + 13);
    int y = kTitleHeight;
    for (const ChartBar &bar : bars) {
        // With a largest value of 400, a bar of 100 gets 200·100/400 = 50 pixels. A tiny positive
        // value still shows at least 1 pixel, and 0 or a negative value draws no bar.
        const int length = bar.value > 0 ? std::max(1, int(room * bar.value / largest)) : 0;
        const QString color = bar.color.isEmpty() ? QStringLiteral("#3b6ea5") : bar.color;
        // One pass of arg() with strings only: a label holding "%1" stays as it is.
        svg += QStringLiteral("<g class=\"bar\"><text x=\"0\" y=\"%1\">%2</text>"
                              "<rect x=\"%3\" y=\"%4\" width=\"%5\" height=\"%6\" fill=\"%7\"/>"
                              "<text x=\"%8\" y=\"%1\" class=\"value\">%9</text></g>")
                   .arg(QString::number(y + 13), escapeHtml(bar.label),
                        QString::number(kLabelWidth), QString::number(y), QString::number(length),
                        QString::number(kBarHeight), escapeHtml(color),
                        QString::number(kLabelWidth + length + 4), QString::number(bar.value));
        y += kBarHeight + kGap;
    }
    return svg + QStringLiteral("</svg></figure>");
}

} // namespace qm::report
