// The SERP grids saved as workbooks: terms, addresses and labels stay text (a term "2024"
// too), ranks, counts and shares are numbers.
#include "serp/pagecounts.h"
#include "serp/rangeresume.h"
#include "serp/serpgrids.h"
#include "serp/workbookcolumns.h"
#include "store/workbookwriter.h"
#include "support/workbookreader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qm::serp;
using namespace Qt::StringLiterals;
using qm::testing::StoredCell;

Q_DECLARE_METATYPE(qm::serp::SerpGrid)
Q_DECLARE_METATYPE(qm::serp::GridRows)

namespace {

// "2024" reads like a number, so it is the term that shows whether terms are kept as text.
const QStringList kTerms{u"2024"_s, u"shoe"_s};

// Builds a ResultSet grid: the header rows, one range label for range 0 to 1, then one result
// block for one address at rank 1. The block's term counts come from countPage over a page where
// both terms appear in the title and the body, counted without regard to case.
GridRows resultSetRows()
{
    const QString page = u"<html><head><title>2024 shoe sale</title></head>"
                         u"<body>shoe 2024 shoe</body></html>"_s;
    GridRows rows = resultSetHeaderRows();
    rows.append(gridRow(kResultSetColumns, {QString(), rangeLabel(0, 1)}, RowMark::RangeLabel));
    // One part count is given per term, both with domain and directory set to 1.
    UrlPartCount url;
    url.domain = 1;
    url.directory = 1;
    rows.append(resultBlockRows(u"http://shop.example/2024/shoe"_s, 1, kTerms,
                                countPage(page, kTerms, Qt::CaseInsensitive), {url, url}));
    return rows;
}

// Builds a Resume grid from figures set by hand instead of counted from pages: the header row, a
// range label, then the rows rangeResumeRows derives from the figures. The figures hold one entry
// per term, and both terms share the same address summary.
GridRows resumeRows()
{
    RangeFigures figures;
    figures.terms = kTerms;
    figures.termTotals = {{1, 0, 0, 1}, {1, 0, 0, 2}};
    figures.placeWordTotals = {3, 0, 0, 7};
    UrlPartSummary summary{u"50"_s, u"33.33"_s, u"12.5"_s, u"0"_s, 1, 1, 0};
    figures.urlSummary = {summary, summary};
    figures.topSubdomainCounts = {0, 1};
    figures.subdomainWordTotal = 3;
    GridRows rows{resumeHeaderRow(), gridRow(kResumeColumns, {rangeLabel(0, 1)})};
    rows.append(rangeResumeRows(figures));
    return rows;
}

} // namespace

class TestSerpWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void cellsAreTypedByColumn_data()
    {
        QTest::addColumn<SerpGrid>("grid");
        QTest::addColumn<GridRows>("rows");
        QTest::addColumn<QList<int>>("dataRows");    // rows of figures
        QTest::addColumn<QList<int>>("textColumns"); // their columns that are text
        // Two header rows, the range label, the address row, then a row per term.
        QTest::newRow("result set")
            << SerpGrid::ResultSet << resultSetRows() << QList<int>{4, 5} << QList<int>{1};
        QTest::newRow("word grid")
            << SerpGrid::Words
            << GridRows{wordGridHeaderRow(), gridRow(kWordGridColumns),
                        gridRow(kWordGridColumns, {u"2024"_s, u"http://h/2024"_s, u"3"_s})}
            << QList<int>{2} << QList<int>{0, 1};
        // Header, range label, a row per term, the divider.
        QTest::newRow("resume") << SerpGrid::Resume << resumeRows() << QList<int>{2, 3}
                                << QList<int>{0};
    }
    // Saves a grid as a workbook, reads the cells back and checks each one's type. Cells in the
    // data rows outside the text columns have to be stored as numbers with the General format, and
    // every other cell has to be text.
    void cellsAreTypedByColumn()
    {
        QFETCH(SerpGrid, grid);
        QFETCH(GridRows, rows);
        QFETCH(QList<int>, dataRows);
        QFETCH(QList<int>, textColumns);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"serp.xlsx"_s);
        const auto saved =
            qm::store::saveGridAsWorkbook(path, gridTexts(rows), workbookColumns(grid));
        QVERIFY2(saved.ok(), qPrintable(saved.errorText()));
        const QList<QList<StoredCell>> cells = qm::testing::readWorkbookCells(path);
        // The size check makes sure the checked data rows exist, since a short read-back would
        // otherwise pass the loops without checking them.
        QVERIFY(cells.size() >= dataRows.last() + 1);
        for (int row = 0; row < cells.size(); ++row) {
            for (int column = 0; column < cells.at(row).size(); ++column) {
                const StoredCell &cell = cells.at(row).at(column);
                const bool number = dataRows.contains(row) && !textColumns.contains(column);
                const QString where = u"row %1 column %2: %3"_s.arg(row).arg(column).arg(
                    cell.value.isString() ? cell.value.toString()
                                          : QString::number(cell.value.toDouble()));
                QVERIFY2(cell.number == number, qPrintable(where));
                if (number) {
                    QCOMPARE(cell.format, u"General"_s);
                    QCOMPARE(cell.value.toDouble(),
                             QString(rows.at(row).cells.at(column)).replace(u',', u'.').toDouble());
                }
            }
        }
        // The term that reads like a number is text in every grid that shows terms.
        QCOMPARE(cells.at(dataRows.first()).at(textColumns.first()).value.toString(), u"2024"_s);
    }
};

QTEST_GUILESS_MAIN(TestSerpWorkbook)
#include "test_serpworkbook.moc"
