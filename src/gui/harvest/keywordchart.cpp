#include "gui/harvest/keywordchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace qm::gui {

namespace {

constexpr int kFirstKeywordRow = 2; // after the header and the empty row
constexpr int kTotalColumn = 1;
constexpr int kChartFrameHeight = 70;
constexpr int kBarHeight = 22;

} // namespace

QList<KeywordBar> keywordBars(const QList<QStringList> &gridRows)
{
    QList<KeywordBar> bars;
    for (qsizetype row = kFirstKeywordRow; row < gridRows.size(); ++row) {
        const QStringList &cells = gridRows.at(row);
        bool isNumber = false;
        const double total = cells.value(kTotalColumn).toDouble(&isNumber);
        bars.append(KeywordBar{cells.value(0), isNumber ? total : 0.0});
    }
    std::stable_sort(bars.begin(), bars.end(),
                     [](const KeywordBar &a, const KeywordBar &b) { return a.total > b.total; });
    return bars;
}

QString KeywordChart::axisLabel(const QString &keyword)
{
    return keyword.isEmpty() ? QStringLiteral("\"\"") : keyword;
}

KeywordChart::KeywordChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("chtKeywords"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
}

void KeywordChart::setGridRows(const QList<QStringList> &gridRows)
{
    m_bars = keywordBars(gridRows);
    auto *drawing = new QChart;
    drawing->legend()->hide();
    drawing->setMargins(QMargins(2, 2, 2, 2));
    drawing->setBackgroundRoundness(0);

    auto *set = new QBarSet(QStringLiteral("Total appears in metatags:"));
    set->setColor(QColor(0x00, 0x00, 0xC0));
    set->setLabelColor(Qt::white);
    QStringList categories;
    // A horizontal chart draws its first category at the bottom: the largest goes last.
    for (auto bar = m_bars.crbegin(); bar != m_bars.crend(); ++bar) {
        *set << bar->total;
        categories << axisLabel(bar->keyword);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.75);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    drawing->addSeries(series);

    auto *keywordsAxis = new QBarCategoryAxis;
    keywordsAxis->append(categories);
    drawing->addAxis(keywordsAxis, Qt::AlignLeft);
    series->attachAxis(keywordsAxis);

    const double largest = m_bars.isEmpty() ? 0.0 : m_bars.first().total;
    const double top = std::max(1.0, std::ceil(largest));
    auto *countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->setRange(0, top);
    countAxis->setTickCount(int(std::min(top, 5.0)) + 1);
    drawing->addAxis(countAxis, Qt::AlignBottom);
    series->attachAxis(countAxis);

    QChart *old = chart();
    setChart(drawing);
    delete old;
    // Each bar keeps a readable height; many keywords scroll.
    setFixedHeight(kChartFrameHeight + kBarHeight * int(std::max<qsizetype>(1, m_bars.size())));
}

} // namespace qm::gui
