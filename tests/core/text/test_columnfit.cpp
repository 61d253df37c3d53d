/*
 * Checks the width a column needs for its cells, in twips and in pixels, from the length of its
 * longest cell.
 */
#include "text/columnfit.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestColumnFit : public QObject
{
    Q_OBJECT

private slots:
    void fitColumnWidth_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // The expected figures are 120 twips and 8 pixels per character of the longest cell:
        // "twelve chars" has 12 characters, so 12 × 120 = 1440 and 12 × 8 = 96.
        QTest::newRow("longest cell of 12 characters")
            << QStringList{u"Keyword"_s, u"twelve chars"_s, u"short"_s} << 1440 << 96;
        QTest::newRow("header is the longest")
            << QStringList{u"Percent in this metatag"_s, u"3.00%"_s} << 2760 << 184;
        // With no cells, or with only empty ones, the width is zero in both units.
        QTest::newRow("empty column") << QStringList{} << 0 << 0;
        QTest::newRow("only empty cells") << QStringList{QString(), QString()} << 0 << 0;
        QTest::newRow("one character") << QStringList{u"x"_s} << 120 << 8;
    }
    void fitColumnWidth()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(qm::text::fitColumnWidthTwips(cells), twips);
        QCOMPARE(qm::text::fitColumnWidthPixels(cells), pixels);
    }
};

QTEST_APPLESS_MAIN(TestColumnFit)
#include "test_columnfit.moc"
