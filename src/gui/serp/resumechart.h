#pragma once

#include "serp/serpgrids.h"

#include <QChartView>
#include <QLocale>

namespace qm::gui {

// One term's shares, in percent, per place of the resume grid.
struct TermShares
{
    QString term;
    QList<double> shares; // title, description, keywords, whole page, domain, subdomain,
                          // directory, page URL
    friend bool operator==(const TermShares &, const TermShares &) = default;
};

struct ResumeChartData
{
    QString rangeLabel; // "SERP Range: 1 To 3"; empty when no range was analysed
    QList<TermShares> terms;
};

// The places of the chart's groups, in column order.
QStringList sharePlaceNames();

// The shares of the last range of the resume rows: the term rows after the last range label
// up to its divider. Share texts are numbers in the given locale; a text that is not one
// counts as 0.
ResumeChartData lastRangeShares(const serp::GridRows &rows, const QLocale &locale = QLocale());
// The shares of the range that holds the row: the nearest range label at or above it. Empty
// when no range label comes before it.
ResumeChartData rangeSharesAt(const serp::GridRows &rows, int rowIndex,
                              const QLocale &locale = QLocale());

// A grouped bar chart of each term's shares per place; the share axis ends at a round value
// just above the largest share.
class ResumeChart : public QChartView
{
    Q_OBJECT
public:
    explicit ResumeChart(QWidget *parent = nullptr);

    void setData(const ResumeChartData &data);
    const ResumeChartData &chartData() const { return m_data; }
    // The top of the share axis.
    double axisMaximum() const;

private:
    ResumeChartData m_data;
};

} // namespace qm::gui
