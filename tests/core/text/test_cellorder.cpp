// Sorting a list or grid column: numbers and percentages by value, other columns as text.
#include "text/cellorder.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using qm::text::CellOrder;

// Each test first asks columnOrder to decide, from all of a column's cells and a locale, how the
// column compares, then sorts with compareCells using that decision.
class TestCellOrder : public QObject
{
    Q_OBJECT

private slots:
    void sortsAColumn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("percentages by value")
            << u"en_US"_s << QStringList{u"18.92%"_s, u"2.70%"_s, u"100.00%"_s}
            << QStringList{u"2.70%"_s, u"18.92%"_s, u"100.00%"_s};
        // As numbers, "9" sorts before "10", although it comes after "10" as text.
        QTest::newRow("whole numbers by value")
            << u"en_US"_s << QStringList{u"10"_s, u"9"_s, u"1"_s, u"100"_s}
            << QStringList{u"1"_s, u"9"_s, u"10"_s, u"100"_s};
        QTest::newRow("shares of three decimals")
            << u"en_US"_s << QStringList{u"33.333"_s, u"6.667"_s, u"50"_s, u"0"_s}
            << QStringList{u"0"_s, u"6.667"_s, u"33.333"_s, u"50"_s};
        // Empty cells do not turn a column into text; they sort before every number.
        QTest::newRow("empty cells before numbers")
            << u"en_US"_s << QStringList{u"3"_s, QString(), u"20"_s}
            << QStringList{QString(), u"3"_s, u"20"_s};
        QTest::newRow("the user's decimal comma")
            << u"de_DE"_s << QStringList{u"18,92%"_s, u"2,70%"_s}
            << QStringList{u"2,70%"_s, u"18,92%"_s};
        // A decimal point is still read in a comma locale such as de_DE.
        QTest::newRow("decimal point in a comma locale")
            << u"de_DE"_s << QStringList{u"18.5"_s, u"2.25"_s} << QStringList{u"2.25"_s, u"18.5"_s};
        QTest::newRow("grouped thousands")
            << u"en_US"_s << QStringList{u"1,234"_s, u"987"_s} << QStringList{u"987"_s, u"1,234"_s};
        QTest::newRow("text as text, letter case ignored")
            << u"en_US"_s << QStringList{u"web"_s, u"SEO"_s, u"links"_s}
            << QStringList{u"links"_s, u"SEO"_s, u"web"_s};
        // A single non-number makes the whole column text, so "10" sorts before "9".
        QTest::newRow("one word makes the column text")
            << u"en_US"_s << QStringList{u"10"_s, u"9"_s, u"many"_s}
            << QStringList{u"10"_s, u"9"_s, u"many"_s};
        // "inf" is not read as infinity, so it turns the column into text.
        QTest::newRow("inf is a word") << u"en_US"_s << QStringList{u"inf"_s, u"10"_s, u"9"_s}
                                       << QStringList{u"10"_s, u"9"_s, u"inf"_s};
        QTest::newRow("only empty cells")
            << u"en_US"_s << QStringList{QString(), QString()} << QStringList{QString(), QString()};
    }

    void sortsAColumn()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, ascending);
        const QLocale shown(locale);
        const CellOrder order = qm::text::columnOrder(cells, shown);
        QStringList sorted = cells;
        // stable_sort keeps equal cells in order; the cells that compare equal in these rows are
        // identical strings, so the descending sort must equal the exact reverse.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
            return qm::text::compareCells(a, b, order, shown) < 0;
        });
        QCOMPARE(sorted, ascending);
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
            return qm::text::compareCells(a, b, order, shown) > 0;
        });
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(sorted, descending);
    }

    void readsCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Unlike the workbook writer, cellNumber keeps the percentage value: "2.70%" reads as 2.7,
        // not 0.027.
        QTest::newRow("percent") << u"2.70%"_s << true << 2.7;
        // Blanks before the digits and before the percent sign are accepted.
        QTest::newRow("percent after a blank") << u" 5 %"_s << true << 5.0;
        QTest::newRow("negative") << u"-3"_s << true << -3.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("percent sign alone") << u"%"_s << false << 0.0;
        QTest::newRow("word") << u"seo"_s << false << 0.0;
        // A number followed by a word is not a number.
        QTest::newRow("number then word") << u"10 pages"_s << false << 0.0;
        QTest::newRow("nan") << u"nan"_s << false << 0.0;
    }

    void readsCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, number);
        QFETCH(double, value);
        // Every case here is read in the en_US locale.
        const std::optional<double> read = qm::text::cellNumber(cell, QLocale(u"en_US"_s));
        QCOMPARE(read.has_value(), number);
        if (number)
            QCOMPARE(*read, value);
    }
};

// No application object is needed, since the tests use only strings and locales.
QTEST_APPLESS_MAIN(TestCellOrder)
#include "test_cellorder.moc"
