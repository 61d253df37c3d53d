// The charts of the statistics and resume windows: round scales, readable names, the chosen
// keyword marked, the resume chart following the data and the picked range.
#include "gui/common/chartscale.h"
#include "gui/harvest/keywordchart.h"
#include "gui/serp/resumechart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QTest>
#include <QValueAxis>

using namespace qm;
using namespace Qt::StringLiterals;

namespace {

// Builds the keyword grid: a header row and a blank row, then one keyword and its total as text on
// each row.
QList<QStringList> gridOf(const QList<std::pair<QString, int>> &totals)
{
    QList<QStringList> grid{{u"Keyword"_s, u"Total appears in metatag"_s}, {QString(), QString()}};
    for (const auto &[keyword, total] : totals)
        grid.append({keyword, QString::number(total)});
    return grid;
}

// Returns the first axis of that orientation if it is a category axis, or null if there is none or
// it is of another type.
QBarCategoryAxis *categoryAxis(QChart *chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
}

QValueAxis *valueAxis(QChart *chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis *> axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

serp::GridRow row(const QStringList &cells, serp::RowMark mark = serp::RowMark::None)
{
    return {cells, mark};
}

// A term row of the resume grid: the term, then count and share for each of the 8 places.
serp::GridRow termRow(const QString &term, const QList<double> &shares)
{
    // Each share is preceded by a count cell of 1, so 8 shares give 17 cells with the term.
    QStringList cells{term};
    for (double share : shares)
        cells << u"1"_s << QString::number(share);
    return row(cells);
}

} // namespace

class TestCharts : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the largest value, whether ticks must be whole, and the expected top and
    // step, with 5 passed to roundScale.
    void roundScales_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        // For counts a step of 2.5 is ruled out, so 12 is covered by steps of 5 up to 15.
        QTest::newRow("counts of 12: no step of 2.5") << 12.0 << true << 15.0 << 5.0;
        QTest::newRow("counts of 3: steps of one") << 3.0 << true << 3.0 << 1.0;
        QTest::newRow("count of 1") << 1.0 << true << 1.0 << 1.0;
        QTest::newRow("counts of 10") << 10.0 << true << 10.0 << 2.0;
        QTest::newRow("counts of 23") << 23.0 << true << 25.0 << 5.0;
        QTest::newRow("counts of 7") << 7.0 << true << 8.0 << 2.0;
        QTest::newRow("counts of 230") << 230.0 << true << 250.0 << 50.0;
        // A largest value of zero still gets an axis from 0 to 1.
        QTest::newRow("nothing to show") << 0.0 << true << 1.0 << 1.0;
        QTest::newRow("shares of 4.3%") << 4.3 << false << 5.0 << 1.0;
        QTest::newRow("shares of 1.2%") << 1.2 << false << 1.25 << 0.25;
        // Shares may step below one; 0.3 stays the top itself.
        QTest::newRow("shares of 0.3%") << 0.3 << false << 0.3 << 0.1;
        QTest::newRow("shares of 100%") << 100.0 << false << 100.0 << 20.0;
        QTest::newRow("shares of 37%") << 37.0 << false << 40.0 << 10.0;
    }
    void roundScales()
    {
        QFETCH(double, largest);
        QFETCH(bool, whole);
        QFETCH(double, maximum);
        QFETCH(double, step);
        // QCOMPARE compares doubles fuzzily, so tops like 0.3 or 1.25 match despite rounding.
        const gui::AxisScale scale = gui::roundScale(largest, 5, whole);
        QCOMPARE(scale.maximum, maximum);
        QCOMPARE(scale.step, step);
        // The rounded top never cuts off the largest value.
        QVERIFY(scale.maximum >= largest);
    }

    // The names on the axis are the keywords, top first; only names past 30 characters are cut,
    // in the middle (the bar's tip keeps them whole), and the empty keyword gets a visible name.
    void keywordChartNamesBarsByTheirKeywords()
    {
        // Longer than 30 characters, so its axis name is cut.
        const QString longKeyword = u"a very long keyword phrase that goes on and on"_s;
        gui::KeywordChart chart;
        chart.resize(420, 400);
        chart.setGridRows(
            gridOf({{u"seo"_s, 4}, {longKeyword, 12}, {QString(), 1}, {u"web tools"_s, 7}}));
        // The cut keeps the first 15 and last 14 characters around an ellipsis, 30 in all. Bars
        // are ordered by total, 12, 7, 4 then 1, and the empty keyword is shown as two quote
        // marks.
        const QStringList expected = {longKeyword.left(15) + QChar(0x2026) + longKeyword.right(14),
                                      u"web tools"_s, u"seo"_s, u"\"\""_s};
        QCOMPARE(chart.axisLabels(), expected);
        QBarCategoryAxis *axis = categoryAxis(chart.chart(), Qt::Vertical);
        QVERIFY(axis);
        QStringList drawn = axis->categories();
        std::reverse(drawn.begin(), drawn.end()); // drawn bottom first
        QCOMPARE(drawn, expected);
        // The axis does not shorten labels itself, so only the chart's own cut applies.
        QVERIFY(!axis->truncateLabels());
        // The tooltip keeps the full keyword with its total.
        QCOMPARE(chart.barToolTip(0), longKeyword + u": 12"_s);

        // Whole-number ticks from 0 to a round top.
        QValueAxis *counts = valueAxis(chart.chart(), Qt::Horizontal);
        QVERIFY(counts);
        // The largest total, 12, gives a top of 15 with ticks every 5, as in roundScales.
        QCOMPARE(counts->max(), 15.0);
        QCOMPARE(counts->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(counts->tickInterval(), 5.0);
    }

    // Two long keywords that begin alike both keep a bar of their own.
    void keywordChartKeepsKeywordsCutAlike()
    {
        // Both keywords pass 30 characters and share a 35-character start.
        const QString stem(35, u'k');
        gui::KeywordChart chart;
        chart.setGridRows(gridOf({{stem + u"one"_s, 2}, {stem + u"two"_s, 1}}));
        // Two categories: neither bar was merged into the other.
        QCOMPARE(categoryAxis(chart.chart(), Qt::Vertical)->count(), 2);
    }

    // The chosen keyword's bar is marked, also when it is too small to be among the drawn ones.
    void keywordChartMarksTheChosenKeyword()
    {
        QList<std::pair<QString, int>> totals;
        // Totals fall with the index, so index order is rank order and the last ten are past the
        // drawn bars.
        for (int index = 0; index < gui::KeywordChart::kMostBars + 10; ++index)
            totals.append({u"keyword %1"_s.arg(index), 1000 - index});
        gui::KeywordChart chart;
        chart.setGridRows(gridOf(totals));
        QCOMPARE(chart.shownBars().size(), gui::KeywordChart::kMostBars);
        // With no chosen keyword the index is -1.
        QCOMPARE(chart.chosenBar(), -1);

        chart.setChosenKeyword(u"keyword 2"_s);
        // keyword 2 has the third-largest total, so it is bar 2 counting from the top.
        QCOMPARE(chart.chosenBar(), 2);
        auto *series = qobject_cast<QHorizontalBarSeries *>(chart.chart()->series().first());
        QBarSet *set = series->barSets().first();
        const int count = int(set->count());
        QCOMPARE(set->selectedBars(), QList<int>{count - 1 - 2}); // the set runs bottom first

        // This keyword ranks below the cut-off; choosing it adds one extra bar at the bottom, at
        // index kMostBars.
        const QString small = u"keyword %1"_s.arg(gui::KeywordChart::kMostBars + 5);
        chart.setChosenKeyword(small);
        QCOMPARE(chart.shownBars().size(), gui::KeywordChart::kMostBars + 1);
        QCOMPARE(chart.shownBars().last().keyword, small);
        QCOMPARE(chart.chosenBar(), gui::KeywordChart::kMostBars);
    }

    // The share axis ends just above the data, and the place names are never cut.
    void resumeChartAxisFollowsTheData_data()
    {
        QTest::addColumn<QList<double>>("shares");
        QTest::addColumn<double>("maximum");
        QTest::newRow("small shares") << QList<double>{1.5, 4.3, 0, 0, 2, 0, 0, 0} << 5.0;
        QTest::newRow("large shares") << QList<double>{80, 100, 0, 0, 20, 0, 0, 0} << 100.0;
        // The largest share, 0.2, is itself the top.
        QTest::newRow("tiny shares") << QList<double>{0.2, 0.1, 0, 0, 0, 0, 0, 0} << 0.2;
        // All zeros still give an axis from 0 to 1.
        QTest::newRow("no share") << QList<double>(8, 0.0) << 1.0;
    }
    void resumeChartAxisFollowsTheData()
    {
        QFETCH(QList<double>, shares);
        QFETCH(double, maximum);
        // One range: a label row, one term row, then a divider.
        const serp::GridRows rows{row({u"SERP Range: 1 To 3"_s}), termRow(u"seo"_s, shares),
                                  row({u"-"_s}, serp::RowMark::ResumeDivider)};
        gui::ResumeChart chart;
        // QLocale::c() reads the share texts, which QString::number wrote with a dot.
        chart.setData(gui::lastRangeShares(rows, QLocale::c()));
        QCOMPARE(chart.axisMaximum(), maximum);
        QBarCategoryAxis *places = categoryAxis(chart.chart(), Qt::Horizontal);
        QVERIFY(places);
        QVERIFY(!places->truncateLabels());
        // The axis shows the full list of place names.
        QCOMPARE(places->categories(), gui::sharePlaceNames());
    }

    // A row of the resume grid picks the range it belongs to.
    void rangeSharesFollowTheRow_data()
    {
        QTest::addColumn<int>("rowIndex");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("firstShare");
        // Row 0 comes before any range label, so there is no label and no terms.
        QTest::newRow("header") << 0 << QString() << 0.0;
        QTest::newRow("first label") << 1 << u"SERP Range: 1 To 3"_s << 10.0;
        QTest::newRow("first range's term") << 2 << u"SERP Range: 1 To 3"_s << 10.0;
        QTest::newRow("first range's divider") << 3 << u"SERP Range: 1 To 3"_s << 10.0;
        QTest::newRow("second range's term") << 5 << u"SERP Range: 4 To 9"_s << 2.5;
        // A row past the end of the grid takes the last range.
        QTest::newRow("past the end") << 99 << u"SERP Range: 4 To 9"_s << 2.5;
    }
    void rangeSharesFollowTheRow()
    {
        QFETCH(int, rowIndex);
        QFETCH(QString, label);
        QFETCH(double, firstShare);
        // Two ranges of one term each; the first share, 10 or 2.5, tells which range was picked.
        const serp::GridRows rows{row({u"Word"_s}),
                                  row({u"SERP Range: 1 To 3"_s}),
                                  termRow(u"seo"_s, {10, 0, 0, 0, 0, 0, 0, 0}),
                                  row({u"-"_s}, serp::RowMark::ResumeDivider),
                                  row({u"SERP Range: 4 To 9"_s}),
                                  termRow(u"seo"_s, {2.5, 0, 0, 0, 0, 0, 0, 0}),
                                  row({u"-"_s}, serp::RowMark::ResumeDivider)};
        const gui::ResumeChartData data = gui::rangeSharesAt(rows, rowIndex, QLocale::c());
        QCOMPARE(data.rangeLabel, label);
        // With no range found, there must be no terms either.
        if (label.isEmpty()) {
            QVERIFY(data.terms.isEmpty());
            return;
        }
        QCOMPARE(data.terms.size(), 1);
        QCOMPARE(data.terms.first().shares.first(), firstShare);
    }
};

QTEST_MAIN(TestCharts)
#include "test_charts.moc"
