/*
 * Draws a titled bar chart by building a fresh chart for each set of bars and swapping it into the
 * view, then freeing the chart it replaced. The constructor calls setBars with no bars, so a
 * titled empty chart is shown from the start.
 */
#include "countchart.h"

#include "gui/common/chartscale.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

namespace qm::gui {

CountChart::CountChart(const QString &title, QWidget *parent)
    : QChartView(new QChart, parent), m_title(title)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(260, 200);
    setBars({});
}

void CountChart::setBars(const QList<history::CountBar> &bars)
{
    m_bars = bars;
    auto *chart = new QChart;
    chart->setTitle(m_title);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *set = new QBarSet(m_title);
    QStringList labels;
    qint64 largest = 0;
    for (const history::CountBar &bar : bars) {
        *set << double(bar.count);
        // The count stands in the label: a chart label is plain text and always shown.
        labels.append(QStringLiteral("%1 (%2)").arg(bar.label).arg(bar.count));
        largest = std::max(largest, bar.count);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    // The value axis is rounded out from the largest count by the shared chart scale; with no
    // bars, the largest count stays 0.
    applyScale(*values, roundScale(double(largest), 5, true));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // setChart releases the previous chart without freeing it, so that chart is deleted here once
    // the new one is in place.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}

} // namespace qm::gui
