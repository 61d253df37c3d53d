// Keyword statistics figures, the grid and the write-back into the keyword list.
#include "harvest/keywordlist.h"
#include "harvest/keywordstatistics.h"
#include "harvest/keywordtally.h"

#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;
using qm::web::MetaEntry;

namespace {

// A fixed US English locale keeps the expected percent strings the same on every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Four keywords; "seo" occurs three times in the first description and once in the second,
// "rank" only in a five-word description twice, the others in no other tag.
QList<MetaEntry> fixtureTags()
{
    const QList<std::pair<QString, QString>> tags{
        {u"keywords"_s, u"seo,rank,links,tools"_s},
        {u"description"_s, u"seo tips: seo and seo"_s},
        {u"Title"_s, u"Seo"_s},
        {u"description"_s, u"rank well rank on top"_s},
    };
    QList<MetaEntry> entries;
    for (const auto &[name, content] : tags) {
        const int sequence = int(entries.size()) + 1;
        entries.append(
            {sequence, u"<meta>"_s, name, content, u"http://p%1.example/"_s.arg(sequence)});
    }
    return entries;
}

} // namespace

class TestKeywordStatistics : public QObject
{
    Q_OBJECT

private slots:
    void figuresOfKeywordAndContainer_data();
    void figuresOfKeywordAndContainer();
    void topFiguresAndNoKeyword();
    void gridHasHeaderEmptyRowAndOneRowPerKeyword();
    void writeBackLandsInEachKeywordsRowAfterSorting();
};

// The keyword is an index into the tally and the container an index into that keyword's
// containers. Seo has the description (tag 2) and the Title (tag 3) as containers.
void TestKeywordStatistics::figuresOfKeywordAndContainer_data()
{
    QTest::addColumn<int>("keyword");
    QTest::addColumn<int>("container");
    QTest::addColumn<QStringList>("figures");
    QTest::newRow("three in one description, once in the title")
        << 0 << 0 << QStringList{u"4"_s, u"100.00%"_s, u"3"_s, u"60.00%"_s, u"3.00%"_s};
    QTest::newRow("the title container")
        << 0 << 1 << QStringList{u"4"_s, u"100.00%"_s, u"1"_s, u"100.00%"_s, u"1.00%"_s};
    QTest::newRow("twice in five words")
        << 1 << 0 << QStringList{u"2"_s, u"50.00%"_s, u"2"_s, u"40.00%"_s, u"4.00%"_s};
}

void TestKeywordStatistics::figuresOfKeywordAndContainer()
{
    QFETCH(int, keyword);
    QFETCH(int, container);
    QFETCH(QStringList, figures);
    const QList<MetaEntry> tags = fixtureTags();
    KeywordTally tally;
    tally.tallyKeywords(tags);
    // The 7 is the count of pages crawled, which topFigures reports as it is.
    const KeywordStatistics statistics(tags, tally.entries(), 7, kEnglish);
    const ContainerFigures got = statistics.containerFigures(keyword, container);
    QCOMPARE((QStringList{got.totalAppears, got.totalPercent, got.appearsInMetatag,
                          got.keywordDensity, got.percentInMetatag}),
             figures);
    // The source is the URL of tag 1, the keywords tag that lists the keyword.
    QCOMPARE(statistics.source(keyword), u"http://p1.example/"_s);
}

void TestKeywordStatistics::topFiguresAndNoKeyword()
{
    const QList<MetaEntry> tags = fixtureTags();
    KeywordTally tally;
    tally.tallyKeywords(tags);
    const KeywordStatistics statistics(tags, tally.entries(), 7, kEnglish);
    const TopFigures top = statistics.topFigures();
    QCOMPARE((QStringList{top.pagesCrawled, top.keywordCount, top.metatagCount}),
             (QStringList{u"7"_s, u"4"_s, u"3"_s}));
    QCOMPARE(statistics.containerRows(0).at(1).name, u"Title"_s);
    // Links appears in no tag besides the keywords tag, so it has no container rows.
    QVERIFY(statistics.containerRows(2).isEmpty());

    const QList<KeywordEntry> none;
    // With no keyword entries, the statistics report that none exist.
    const KeywordStatistics empty(tags, none, 7, kEnglish);
    QVERIFY(!empty.hasKeywords());
    QCOMPARE(KeywordStatistics::noKeywordMessage(), u"There is keyword no to show "_s);
}

void TestKeywordStatistics::gridHasHeaderEmptyRowAndOneRowPerKeyword()
{
    const QList<MetaEntry> tags = fixtureTags();
    KeywordTally tally;
    tally.tallyKeywords(tags);
    // The grid has a header, one empty row of seven cells, then rows in tally order. Keywords with
    // no container show "0" everywhere and an empty source.
    const QList<QStringList> grid = KeywordStatistics(tags, tally.entries(), 7, kEnglish).grid();
    const QList<QStringList> expected{
        {u"Keyword"_s, u"Total appears in metatag"_s, u"Total percent"_s, u"Appears in metatag"_s,
         u"Keyword density"_s, u"Percent in this metatag"_s, u"Source"_s},
        QStringList(7, QString()),
        {u"seo"_s, u"4"_s, u"100.00%"_s, u"3"_s, u"60.00%"_s, u"3.00%"_s, u"http://p1.example/"_s},
        {u"rank"_s, u"2"_s, u"50.00%"_s, u"2"_s, u"40.00%"_s, u"4.00%"_s, u"http://p1.example/"_s},
        {u"links"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, QString()},
        {u"tools"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, QString()},
    };
    QCOMPARE(grid, expected);
}

void TestKeywordStatistics::writeBackLandsInEachKeywordsRowAfterSorting()
{
    const QList<MetaEntry> tags = fixtureTags();
    KeywordTally tally;
    tally.tallyKeywords(tags);
    // The list order differs from the tally order on purpose, so figures must be matched by
    // keyword.
    KeywordList list;
    for (const QString &keyword : {u"seo"_s, u"rank"_s, u"links"_s, u"tools"_s})
        list.addKeyword(keyword);
    list.sortByColumn(KeywordList::KeywordColumn); // links, rank, seo, tools
    list.setSelected(3, true);
    list.clearSelected(); // "tools" has no row any more
    // Tools has no row any more and is skipped. The other rows keep their sorted order and receive
    // their own figures.
    KeywordStatistics(tags, tally.entries(), 7, kEnglish).writeBack(list);
    QStringList rows;
    for (const KeywordRow &row : list.rows())
        rows << row.keyword + u'|' + row.percent + u'|' + row.appears;
    QCOMPARE(rows, (QStringList{u"links|25.00%|1"_s, u"rank|50.00%|2"_s, u"seo|100.00%|4"_s}));
}

QTEST_GUILESS_MAIN(TestKeywordStatistics)
#include "test_keywordstatistics.moc"
