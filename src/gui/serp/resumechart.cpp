/*
 * Turns the resume grid's rows into chart data and draws it as a grouped bar chart. rangeSharesAt
 * finds the range label at or above a row and, for each term row under that label, parses the
 * share columns as numbers in the given locale; lastRangeShares does this from the last row.
 * ResumeChart::setData builds a new chart from that data every time and replaces the old one, with
 * one bar set per term across the place categories and a value axis rounded above the highest
 * share.
 */
#include "gui/serp/resumechart.h"

#include "gui/common/chartscale.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace qm::gui {

namespace {

// The most ticks asked of roundScale for the share axis.
constexpr int kMostTicks = 5;

// The share columns of a resume row: each count is followed by its share.
constexpr int kShareColumns[] = {2, 4, 6, 8, 10, 12, 14, 16};

// Range labels are recognised only by this prefix in column 0.
bool isRangeLabel(const serp::GridRow &row)
{
    return row.cells.value(0).startsWith(QStringLiteral("SERP Range: "));
}

} // namespace

QStringList sharePlaceNames()
{
    return {QStringLiteral("Title"),     QStringLiteral("Description"),
            QStringLiteral("Keywords"),  QStringLiteral("Whole page"),
            QStringLiteral("Domain"),    QStringLiteral("Subdomain"),
            QStringLiteral("Directory"), QStringLiteral("Page URL")};
}

ResumeChartData lastRangeShares(const serp::GridRows &rows, const QLocale &locale)
{
    return rangeSharesAt(rows, int(rows.size()) - 1, locale);
}

// rowIndex is clamped to the last row, and the label is searched upward from that row. Term rows
// are then read from the row after the label until a resume divider or the next label; rows with
// an empty column 0 are skipped. For example, with a label at row 1, terms at rows 2 and 3 and a
// divider at row 4, rowIndex 3 finds row 1 and collects rows 2 and 3.
ResumeChartData rangeSharesAt(const serp::GridRows &rows, int rowIndex, const QLocale &locale)
{
    ResumeChartData data;
    if (rowIndex < 0 || rows.isEmpty())
        return data;
    const qsizetype from = std::min<qsizetype>(rowIndex, rows.size() - 1);
    // Offsetting crbegin() by size - 1 - from makes the search start at row from itself.
    const auto label =
        std::find_if(rows.crbegin() + (rows.size() - 1 - from), rows.crend(), isRangeLabel);
    if (label == rows.crend())
        return data;
    data.rangeLabel = label->cells.value(0);
    // base() of the reverse iterator is the row just after the label in forward order.
    for (auto row = label.base(); row != rows.cend(); ++row) {
        if (row->mark == serp::RowMark::ResumeDivider || isRangeLabel(*row))
            break;
        if (row->cells.value(0).isEmpty())
            continue;
        TermShares term{row->cells.value(0), {}};
        for (int column : kShareColumns) {
            bool ok = false;
            const double share = locale.toDouble(row->cells.value(column), &ok);
            // A cell that is missing or not a number in the locale counts as 0, so each term
            // always has eight shares.
            term.shares.append(ok ? share : 0.0);
        }
        data.terms.append(term);
    }
    return data;
}

ResumeChart::ResumeChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("chtShares"));
    setRenderHint(QPainter::Antialiasing);
    setData({});
}

// Returns 0 when the chart has no vertical axis or its first one is not a value axis.
double ResumeChart::axisMaximum() const
{
    const QList<QAbstractAxis *> axes = chart()->axes(Qt::Vertical);
    const auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
    return axis ? axis->max() : 0.0;
}

void ResumeChart::setData(const ResumeChartData &data)
{
    m_data = data;
    auto *chart = new QChart;
    chart->setTitle(data.rangeLabel.isEmpty()
                        ? QStringLiteral("Shares per place (%)")
                        : QStringLiteral("Shares per place (%), ") + data.rangeLabel);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto *series = new QBarSeries;
    // With no terms this stays 0, and the axis is scaled from 0.
    double highest = 0;
    for (const TermShares &term : data.terms) {
        auto *set = new QBarSet(term.term);
        for (double share : term.shares) {
            set->append(share);
            highest = std::max(highest, share);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto *places = new QBarCategoryAxis;
    places->append(sharePlaceNames());
    // The place names are short: shown whole rather than cut to fit a narrow column.
    places->setTruncateLabels(false);
    chart->addAxis(places, Qt::AlignBottom);
    series->attachAxis(places);
    auto *percent = new QValueAxis;
    // Real shares are often a few percent: the axis ends at a round value just above them.
    applyScale(*percent, roundScale(highest, kMostTicks, false));
    percent->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(percent, Qt::AlignLeft);
    series->attachAxis(percent);
    // The view gives up ownership of the chart it replaces, so the old one is deleted here; in the
    // constructor this is the view's default chart.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}

} // namespace qm::gui
