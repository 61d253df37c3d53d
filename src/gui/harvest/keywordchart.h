#pragma once

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::gui {

// One bar: a keyword and its total appearances in the harvest's other tags.
struct KeywordBar
{
    QString keyword;
    double total = 0;
    friend bool operator==(const KeywordBar &, const KeywordBar &) = default;
};

// The bars of the statistics grid's keyword rows (after the header and the empty row), the
// largest total first; equal totals keep the grid's order. A total that is not a number
// counts as 0.
QList<KeywordBar> keywordBars(const QList<QStringList> &gridRows);

// A horizontal bar chart of each keyword's total appearances, the largest at the top.
class KeywordChart : public QChartView
{
    Q_OBJECT
public:
    explicit KeywordChart(QWidget *parent = nullptr);

    // Draws the bars of the grid's rows; the chart grows in height with the number of bars.
    void setGridRows(const QList<QStringList> &gridRows);
    const QList<KeywordBar> &bars() const { return m_bars; }

    // How a keyword is named on the chart's axis (the empty keyword needs a visible name).
    static QString axisLabel(const QString &keyword);

private:
    QList<KeywordBar> m_bars;
};

} // namespace qm::gui
