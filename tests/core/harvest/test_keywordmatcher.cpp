// The one-pass keyword counter against the one-keyword-at-a-time count it replaces.
#include "harvest/keywordmatcher.h"
#include "harvest/keywordtally.h"
#include "text/textsearch.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;
using qm::web::MetaEntry;

namespace {

// What counting each keyword on its own gives.
QList<KeywordHit> countedOneByOne(const QStringList &keywords, const QString &text)
{
    // This is the reference count. It keeps only keywords found at least once, as pairs of index
    // and count in keyword order.
    QList<KeywordHit> hits;
    for (int index = 0; index < keywords.size(); ++index) {
        const qsizetype count = qm::text::countOccurrences(text, keywords.at(index));
        if (count > 0)
            hits.append(KeywordHit{index, int(count)});
    }
    return hits;
}

QString randomText(QRandomGenerator &random, const QString &alphabet, int maximum)
{
    QString text;
    // The length runs from 0 up to and including maximum, so empty keywords and empty texts occur
    // as well.
    const int length = int(random.bounded(maximum + 1));
    for (int at = 0; at < length; ++at)
        text += alphabet.at(int(random.bounded(int(alphabet.size()))));
    return text;
}

} // namespace

class TestKeywordMatcher : public QObject
{
    Q_OBJECT
private slots:
    void countsAsOneByOne_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{u"seo"_s, u"tools"_s} << u"SEO tools, seo"_s;
        // In "aaaaa", "aa" is counted twice: each search resumes after the previous match.
        QTest::newRow("overlapping matches resume after the last")
            << QStringList{u"aa"_s, u"aba"_s} << u"aaaaa ababa"_s;
        QTest::newRow("keyword inside keyword")
            << QStringList{u"web"_s, u"web site"_s, u"site"_s, u"b s"_s}
            << u"Web Site, website, web  site"_s;
        // Index 0 gets no hit at all, not a hit with a count of zero.
        QTest::newRow("empty keyword never found") << QStringList{QString(), u"x"_s} << u"xx"_s;
        QTest::newRow("nothing found") << QStringList{u"abc"_s} << u"ab bc ca"_s;
        // Two spellings of the same word are two keywords, and each gets its own hit.
        QTest::newRow("same keyword in other case twice")
            << QStringList{u"Seo"_s, u"sEO"_s} << u"seo SEO"_s;
        // Accented letters, the Greek final sigma, "ß" against "SS" and characters outside the
        // basic plane must agree with the one-by-one count.
        QTest::newRow("accents and final sigma") << QStringList{u"éte"_s, u"σοφια"_s, u"straße"_s}
                                                 << u"ÉTÉ ÉTE été ΣΟΦΙΑ σοφιας STRASSE Straße"_s;
        QTest::newRow("outside the basic plane") << QStringList{u"𐐨a"_s, u"a"_s} << u"𐐀A 𐐨a 𐐀"_s;
        QTest::newRow("blank keyword") << QStringList{u" "_s} << u"one two  three"_s;
    }
    void countsAsOneByOne()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QString, text);
        QCOMPARE(KeywordMatcher(keywords).hits(text), countedOneByOne(keywords, text));
    }

    // Many keywords sharing parts of each other over a small alphabet: every failure path of
    // the automaton gets used.
    void countsAsOneByOneOnRandomTexts()
    {
        // A fixed seed makes all 200 rounds repeat exactly on every run.
        QRandomGenerator random(20261213);
        // Upper case, lower case and blanks over few letters make keywords overlap often.
        const QString alphabet = u"abAB a"_s;
        for (int round = 0; round < 200; ++round) {
            QStringList keywords;
            for (int k = 0; k < 12; ++k)
                keywords << randomText(random, alphabet, 4);
            const QString text = randomText(random, alphabet, 60);
            QCOMPARE(KeywordMatcher(keywords).hits(text), countedOneByOne(keywords, text));
        }
    }

    // The tally's containers are those the one-keyword look-up finds.
    void tallyContainersAsLookUp()
    {
        QList<MetaEntry> tags;
        const QStringList contents = {u"seo tools, SEO"_s,    u"seo,tools,web,ols"_s,
                                      u"Web tools for you"_s, u"keywords,web"_s,
                                      u"toolsols"_s,          u"nothing here"_s};
        const QStringList names = {u"title"_s,    u"keywords"_s, u"description"_s,
                                   u"KEYWORDS"_s, u"author"_s,   u"title"_s};
        for (int index = 0; index < contents.size(); ++index)
            tags.append({index + 1, u"<meta>"_s, names.at(index), contents.at(index),
                         u"http://p.example/"_s});
        KeywordTally tally;
        tally.tallyKeywords(tags);
        // The keywords come from tags 2 and 4: seo, tools, web, ols and keywords.
        QCOMPARE(tally.keywordCount(), 5);
        for (const KeywordEntry &entry : tally.entries()) {
            // This is the look-up for a single keyword; the one-pass tally must give the same
            // containers and counts.
            const KeywordContainers expected = keywordContainers(entry.keyword, tags);
            QCOMPARE(entry.containers, expected.containers);
            QCOMPARE(entry.counts, expected.counts);
        }
    }
};

QTEST_GUILESS_MAIN(TestKeywordMatcher)
#include "test_keywordmatcher.moc"
