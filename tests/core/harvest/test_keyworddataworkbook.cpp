// The keyword statistics grid saved as Keyword-Data: keywords and sources stay text (a
// keyword "2024" too), appearances are numbers and shares percentages, in any locale.
#include "harvest/harvestexport.h"
#include "harvest/keywordstatistics.h"
#include "harvest/keywordtally.h"
#include "store/workbookwriter.h"
#include "support/workbookreader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;
using qm::testing::StoredCell;
using qm::web::MetaEntry;

namespace {

// "seo" is met 30 times (1,500% of two keywords, a share that the locale groups), "2024" once.
QList<MetaEntry> fixtureTags()
{
    // The title holds 28 copies of "seo". The description adds two more, giving 30 in all. The
    // keywords tag itself is not a container, so its "seo" does not count.
    QStringList many(28, u"seo"_s);
    const QList<std::pair<QString, QString>> tags{
        {u"keywords"_s, u"2024,seo"_s},
        {u"description"_s, u"seo 2024 seo"_s},
        {u"title"_s, many.join(u' ')},
    };
    QList<MetaEntry> entries;
    for (const auto &[name, content] : tags) {
        const int sequence = int(entries.size()) + 1;
        entries.append({sequence, u"<meta>"_s, name, content, u"http://p.example/2024"_s});
    }
    return entries;
}

// The saved row whose first cell is that keyword.
QList<StoredCell> rowOf(const QList<QList<StoredCell>> &rows, const QString &keyword)
{
    for (const QList<StoredCell> &row : rows) {
        // Comparing against a JSON string means a "2024" saved as the number 2024 would find no
        // row. That is how the test checks keywords stay text.
        if (!row.isEmpty() && row.first().value == QJsonValue(keyword))
            return row;
    }
    // An unmatched keyword returns an empty row, which then fails the size check below.
    return {};
}

} // namespace

class TestKeywordDataWorkbook : public QObject
{
    Q_OBJECT

private slots:
    // German and French use other decimal and grouping signs than English. Shares written in those
    // locales must still be read back as numbers.
    void cellsAreTypedByColumn_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }
    void cellsAreTypedByColumn()
    {
        QFETCH(QLocale, locale);
        const QList<MetaEntry> tags = fixtureTags();
        KeywordTally tally;
        tally.tallyKeywords(tags);
        // The third argument is the page count; the workbook holds no column for it.
        const KeywordStatistics statistics(tags, tally.entries(), 1, locale);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Keyword-Data.xlsx"_s);
        const auto saved =
            qm::store::saveGridAsWorkbook(path, statistics.grid(), keywordDataColumns());
        QVERIFY2(saved.ok(), qPrintable(saved.errorText()));
        const QList<QList<StoredCell>> rows = qm::testing::readWorkbookCells(path);
        // One header row, one empty row, then one row per keyword: "2024" and "seo".
        QCOMPARE(rows.size(), 4);
        for (const StoredCell &heading : rows.first())
            QVERIFY(!heading.number);

        // Keyword, Total appears, Total percent, Appears, Keyword density, Percent in this
        // metatag, Source; a share is stored as its fraction.
        struct Expected
        {
            QString keyword;
            QList<double> figures;
        };
        // Worked figures for seo: 30 appearances over 2 keywords gives 15 (1,500%). Its first
        // container is the description "seo 2024 seo", where it appears 2 times in 3 words, giving
        // 0.6667. For 2024: 1 over 2 keywords gives 0.5, and 1 of 3 words gives 0.3333.
        const QList<Expected> expected{{u"2024"_s, {1, 0.5, 1, 0.3333, 0.02}},
                                       {u"seo"_s, {30, 15, 2, 0.6667, 0.0013}}};
        for (const Expected &keyword : expected) {
            const QList<StoredCell> row = rowOf(rows, keyword.keyword);
            QCOMPARE(row.size(), KeywordStatistics::kGridColumnCount);
            QVERIFY2(!row.at(0).number, qPrintable(keyword.keyword));
            // The source is a URL that contains "2024", yet it must stay text too.
            QVERIFY(!row.at(6).number);
            QCOMPARE(row.at(6).value, QJsonValue(u"http://p.example/2024"_s));
            for (int column = 1; column <= 5; ++column) {
                const StoredCell &cell = row.at(column);
                // Columns 2, 4 and 5 are shares and must carry the 0.00% format; columns 1 and 3
                // are plain counts in General.
                const bool share = column == 2 || column >= 4;
                QVERIFY2(cell.number,
                         qPrintable(u"%1 column %2"_s.arg(keyword.keyword).arg(column)));
                QCOMPARE(cell.format, share ? u"0.00%"_s : u"General"_s);
                // A 1e-9 tolerance passes only if the stored fraction is the rounded percent over
                // 100 (33.33% to 0.3333), not the exact 1/3. So the grid's percent text, in
                // whichever locale, is what gets parsed back.
                QVERIFY2(qAbs(cell.value.toDouble() - keyword.figures.at(column - 1)) < 1e-9,
                         qPrintable(u"%1 column %2: %3"_s.arg(keyword.keyword)
                                        .arg(column)
                                        .arg(cell.value.toDouble())));
            }
        }
    }
};

// The harvest code needs no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestKeywordDataWorkbook)
#include "test_keyworddataworkbook.moc"
