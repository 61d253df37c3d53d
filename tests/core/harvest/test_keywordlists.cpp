// Keyword splitting, the keyword statistics list, the two result lists and keyword matching.
#include "harvest/keywordlist.h"
#include "harvest/keywordmatching.h"
#include "harvest/keywordsplit.h"
#include "harvest/keywordtally.h"
#include "harvest/metataglist.h"

#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;
using qm::web::MetaEntry;

namespace {

// A fixed US English locale keeps decimal points, and so the expected percent strings, the same on
// every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Gives tags sequence numbers from 1 in list order, and each tag its own page URL built from that
// number.
QList<MetaEntry> harvest(const QList<std::pair<QString, QString>> &tags)
{
    QList<MetaEntry> entries;
    for (const auto &[name, content] : tags) {
        const int sequence = int(entries.size()) + 1;
        entries.append(
            {sequence, u"<meta>"_s, name, content, u"http://page%1.example/"_s.arg(sequence)});
    }
    return entries;
}

QStringList listed(const KeywordList &list)
{
    // Each row becomes "keyword|percent|appears" so that whole lists compare as strings.
    QStringList texts;
    for (const KeywordRow &row : list.rows())
        texts << row.keyword + u'|' + row.percent + u'|' + row.appears;
    return texts;
}

} // namespace

class TestKeywordLists : public QObject
{
    Q_OBJECT

private slots:
    void splitsAndCleans_data();
    void splitsAndCleans();
    void tallyKeepsFirstMeetingAndContainers();
    void secondTallyAddsOnlyNewKeywords();
    void keywordListTotalsSelectionAndSort();
    void metaTagListFollowsTheFilter();
    void matchesKeyword_data();
    void matchesKeyword();
};

// Cases show the rules. Content splits at whichever of comma or semicolon occurs more often, with
// ties going to commas, and the other sign is dropped. Blanks after a separator and empty pieces
// are kept, and only the outer blanks are trimmed. Letters and digits of any script stay, while
// punctuation, symbols and tabs go.
void TestKeywordLists::splitsAndCleans_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("keywords");
    QTest::newRow("blank after a comma stays")
        << u"seo, tools"_s << QStringList{u"seo"_s, u" tools"_s};
    QTest::newRow("more semicolons than commas")
        << u"a;b;c,d"_s << QStringList{u"a"_s, u"b"_s, u"cd"_s};
    QTest::newRow("as many of each splits at commas") << u"a,b;c"_s << QStringList{u"a"_s, u"bc"_s};
    QTest::newRow("letters of every language stay")
        << u"diseño web, Ölçü, ключ"_s << QStringList{u"diseño web"_s, u" Ölçü"_s, u" ключ"_s};
    QTest::newRow("punctuation and symbols go")
        << u"web-site's (#1)!, a\tb"_s << QStringList{u"websites 1"_s, u" ab"_s};
    QTest::newRow("empty pieces stay")
        << u"seo,,tools,"_s << QStringList{u"seo"_s, QString(), u"tools"_s, QString()};
    // Blank content is trimmed to nothing and gives an empty list, not one empty keyword.
    QTest::newRow("blank content gives nothing") << u"   "_s << QStringList();
    QTest::newRow("outer blanks trimmed once") << u"  seo  "_s << QStringList{u"seo"_s};
}

void TestKeywordLists::splitsAndCleans()
{
    QFETCH(QString, content);
    QFETCH(QStringList, keywords);
    QCOMPARE(splitKeywords(content), keywords);
}

void TestKeywordLists::tallyKeepsFirstMeetingAndContainers()
{
    // Only tags named keywords, in any letter case, supply keywords. The trailing ",," in tag 4
    // yields the empty keyword once.
    const QList<MetaEntry> tags = harvest({{u"Title"_s, u"SEO Tools"_s},
                                           {u"keywords"_s, u"seo,tools"_s},
                                           {u"description"_s, u"seo and more seo, Seo"_s},
                                           {u"Keywords"_s, u"SEO,web,,"_s}});
    KeywordTally tally;
    tally.tallyKeywords(tags);
    QCOMPARE(tally.keywordCount(), 4); // seo, tools, web, the empty keyword
    // The look-up ignores letter case.
    const KeywordEntry *seo = tally.entryFor(u"Seo"_s);
    QVERIFY(seo);
    QCOMPARE(seo->keyword, u"seo"_s);
    // Tag 2 is the first keywords tag to list seo. Containers are only the other tags: the title
    // (1) and the description (3), with counts of 1 and 3 matched without regard to case.
    QCOMPARE(seo->firstTag, 2);
    QCOMPARE(seo->containers, (QList<int>{1, 3}));
    QCOMPARE(seo->counts, (QList<int>{1, 3}));
    QCOMPARE(tally.entryFor(u"web"_s)->firstTag, 4);
    // Web appears only in a keywords tag, so it has no container.
    QVERIFY(tally.entryFor(u"web"_s)->containers.isEmpty());
    QVERIFY(tally.findKeyword(QString()));
    QVERIFY(tally.entryFor(QString())->containers.isEmpty());
    // Entries are numbered from 1 in the order they are first met.
    QCOMPARE(tally.entries().at(3).sequence, 4);
}

void TestKeywordLists::secondTallyAddsOnlyNewKeywords()
{
    QList<MetaEntry> tags = harvest({{u"keywords"_s, u"seo"_s}, {u"description"_s, u"seo"_s}});
    KeywordTally tally;
    tally.tallyKeywords(tags);
    // Tag 3 now also holds seo, and tag 4 brings the new keyword "links".
    tags.append({3, u"<meta>"_s, u"description"_s, u"seo again, links"_s, u"http://x.example/"_s});
    tags.append({4, u"<meta>"_s, u"keywords"_s, u"links"_s, u"http://x.example/"_s});
    tally.tallyKeywords(tags);
    QCOMPARE(tally.keywordCount(), 2);
    // Seo already had an entry, so its containers stay as the first tally found them. Only new
    // keywords are tallied, and they are tallied over the whole, longer list.
    QCOMPARE(tally.entryFor(u"seo"_s)->containers, QList<int>{2}); // not brought up to date
    QCOMPARE(tally.entryFor(u"links"_s)->containers, QList<int>{3});
}

void TestKeywordLists::keywordListTotalsSelectionAndSort()
{
    KeywordList list;
    // "SEO" duplicates "seo" when letter case is ignored, and the empty keyword is refused, so 3
    // rows are left.
    for (const QString &keyword : {u"seo"_s, u"SEO"_s, u"tools"_s, u"web"_s, QString()})
        list.addKeyword(keyword);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.caption(), u"Spider Results"_s);
    list.sumAppearances();
    list.recalcPercents(kEnglish);
    QCOMPARE(list.caption(), u"3 keywords stolen"_s);
    // With one appearance each out of 3, every share is 33.333, shown to three decimals with no
    // percent sign.
    QCOMPARE(listed(list),
             (QStringList{u"seo|33.333|1"_s, u"tools|33.333|1"_s, u"web|33.333|1"_s}));

    // The row is found by keyword regardless of letter case. An absent keyword returns false and
    // changes nothing.
    QVERIFY(list.setFigures(u"Tools"_s, u"10.00%"_s, u"10"_s));
    QVERIFY(list.setFigures(u"web"_s, u"9.00%"_s, u"9"_s));
    QVERIFY(!list.setFigures(u"absent"_s, u"1"_s, u"1"_s));
    // Shares follow each row's own "Appears": 1, 10 and 9 of 20.
    list.sumAppearances();
    list.recalcPercents(kEnglish);
    // The shares are 1/20 = 5, 10/20 = 50 and 9/20 = 45, with trailing zeros dropped.
    QCOMPARE(listed(list), (QStringList{u"seo|5|1"_s, u"tools|50|10"_s, u"web|45|9"_s}));
    // This restores mixed percent text, so the sort below can only go by the numbers in "Appears".
    QVERIFY(list.setFigures(u"seo"_s, u"33.333"_s, u"1"_s));
    QVERIFY(list.setFigures(u"Tools"_s, u"10.00%"_s, u"10"_s));
    QVERIFY(list.setFigures(u"web"_s, u"9.00%"_s, u"9"_s));
    // The first click sorts ascending; "Appears" holds numbers, so 9 comes before 10.
    list.sortByColumn(KeywordList::AppearsColumn);
    QCOMPARE(list.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(listed(list),
             (QStringList{u"seo|33.333|1"_s, u"web|9.00%|9"_s, u"tools|10.00%|10"_s}));
    // This second call, on another column, gives descending order: web, tools, seo.
    list.sortByColumn(KeywordList::KeywordColumn);
    QCOMPARE(list.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(list.row(0).keyword, u"web"_s);
    QCOMPARE(list.rowOf(u"SEO"_s), 2);

    // With nothing selected, no row goes, but the caption loses "stolen".
    list.clearSelected();
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.caption(), u"3 keywords"_s);
    // Row 1 is tools, which is the one removed.
    list.setSelected(1, true);
    list.clearSelected();
    QCOMPARE(listed(list), (QStringList{u"web|9.00%|9"_s, u"seo|33.333|1"_s}));
    QCOMPARE(list.caption(), u"2 keywords"_s);
    list.selectAll();
    QVERIFY(list.showsSelectionAlways());
    QCOMPARE(list.selectedRows().size(), 2);
    list.unselectAll();
    QVERIFY(list.selectedRows().isEmpty());
    // Removing every row brings back the starting caption.
    list.selectAll();
    list.clearSelected();
    QCOMPARE(list.caption(), u"Spider Results"_s);
}

void TestKeywordLists::metaTagListFollowsTheFilter()
{
    // Only Title and description pass the starting filter.
    const QList<MetaEntry> tags = harvest({{u"Title"_s, u"Home"_s},
                                           {u"keywords"_s, u"seo"_s},
                                           {u"robots"_s, u"index"_s},
                                           {u"ROBOTSX"_s, u"all"_s},
                                           {u"description"_s, u"about"_s},
                                           {u"author"_s, u"me"_s}});
    MetaTagList list;
    list.addPageTags(tags);
    QCOMPARE(list.rowCount(), 2); // Title and description at start
    QCOMPARE(list.row(1).name, u"description"_s);

    // Box 0 is Title and box 7 is Description. With only the other box checked, the filter text
    // "ro" keeps names that begin with it, in any letter case.
    MetaTypeFilter filter;
    filter.setChecked(0, false);
    filter.setChecked(7, false);
    filter.setChecked(kOtherMetaTagsIndex, true);
    filter.setFilterText(u"ro"_s);
    // The rows rebuilt by applyFilter show appears "1" and no share, whatever this earlier match
    // on "o" found.
    matchKeyword(list, u"o"_s, kEnglish);
    list.applyFilter(filter, tags);
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.row(0).name, u"robots"_s);
    QCOMPARE(list.row(1).name, u"ROBOTSX"_s);
    QCOMPARE(list.row(0).appears, u"1"_s);
    QVERIFY(list.row(0).share.isEmpty());

    // The first sort on Content is ascending ("all" before "index"); the same call again reverses
    // it.
    list.sortByColumn(MetaTagList::ContentColumn);
    QCOMPARE(list.row(0).content, u"all"_s);
    list.sortByColumn(MetaTagList::ContentColumn);
    QCOMPARE(list.row(0).content, u"index"_s);
}

// Counting is case sensitive. Only the text after the last "=" is searched for. Each found
// occurrence is removed before searching again, so removals can join pieces: in "aabb", taking
// "ab" out leaves "ab", giving 2. Shares are each row's count over the total, to three decimals.
void TestKeywordLists::matchesKeyword_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QString>("keywordText");
    QTest::addColumn<QStringList>("appears");
    QTest::addColumn<QStringList>("shares");
    QTest::newRow("letter case counts")
        << QStringList{u"SEO tools, seo"_s, u"seo seo"_s} << u"seo"_s << QStringList{u"1"_s, u"2"_s}
        << QStringList{u"33.333"_s, u"66.667"_s};
    QTest::newRow("the part after the last equals sign")
        << QStringList{u"seo"_s, u"web"_s} << u"name=description=seo"_s
        << QStringList{u"1"_s, u"0"_s} << QStringList{u"100"_s, u"0"_s};
    QTest::newRow("removals can join pieces")
        << QStringList{u"aabb"_s} << u"ab"_s << QStringList{u"2"_s} << QStringList{u"100"_s};
    QTest::newRow("joins nested three deep, beside plain occurrences")
        << QStringList{u"aaabbb"_s, u"aabcbc abc"_s, u"aaa"_s} << u"ab"_s
        << QStringList{u"3"_s, u"2"_s, u"0"_s} << QStringList{u"60"_s, u"40"_s, u"0"_s};
    QTest::newRow("a joined piece must match letter case too")
        << QStringList{u"aABb"_s, u"xAAByBy"_s, u"aaa"_s} << u"AB"_s
        << QStringList{u"1"_s, u"1"_s, u"0"_s} << QStringList{u"50"_s, u"50"_s, u"0"_s};
    QTest::newRow("overlapping occurrences are removed one at a time")
        << QStringList{u"aaa"_s, u"aaaa"_s, u"abcabc"_s} << u"aa"_s
        << QStringList{u"1"_s, u"2"_s, u"0"_s} << QStringList{u"33.333"_s, u"66.667"_s, u"0"_s};
    QTest::newRow("only a name and equals counts nothing")
        << QStringList{u"seo"_s, u"a=b"_s} << u"name="_s << QStringList{u"0"_s, u"0"_s}
        << QStringList{u"0"_s, u"0"_s};
    QTest::newRow("empty box keeps the counts")
        << QStringList{u"seo"_s, u"web"_s} << QString() << QStringList{u"1"_s, u"1"_s}
        << QStringList{u"50"_s, u"50"_s};
}

void TestKeywordLists::matchesKeyword()
{
    QFETCH(QStringList, contents);
    QFETCH(QString, keywordText);
    QFETCH(QStringList, appears);
    QFETCH(QStringList, shares);
    QList<std::pair<QString, QString>> tags;
    for (const QString &content : contents)
        tags.append({u"description"_s, content});
    MetaTagList list;
    list.addPageTags(harvest(tags));
    matchKeyword(list, keywordText, kEnglish);
    QStringList gotAppears;
    QStringList gotShares;
    for (const MetaTagRow &row : list.rows()) {
        gotAppears << row.appears;
        gotShares << row.share;
    }
    QCOMPARE(gotAppears, appears);
    QCOMPARE(gotShares, shares);
    QCOMPARE(MetaTagList::columnTitles().at(MetaTagList::ShareColumn), u"Share"_s);
}

QTEST_GUILESS_MAIN(TestKeywordLists)
#include "test_keywordlists.moc"
