/*
 * Checks finding the text between two markers and counting how often one text occurs in another,
 * both without regard to letter case.
 */
#include "text/textsearch.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void textBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // Markers are matched regardless of case, so lower-case markers find the capital TITLE
        // tags.
        QTest::newRow("title in capitals") << u"<HTML><HEAD><TITLE>Home</TITLE></HEAD>"_s
                                           << u"<title>"_s << u"</title>"_s << u"Home"_s;
        QTest::newRow("blanks removed at both ends")
            << u"<title>  Home page </title>"_s << u"<title>"_s << u"</title>"_s << u"Home page"_s;
        // Spaces are trimmed from the found text, but newlines next to the markers stay.
        QTest::newRow("line breaks are no blanks")
            << u"<title>\nHome\n</title>"_s << u"<title>"_s << u"</title>"_s << u"\nHome\n"_s;
        QTest::newRow("no closing marker")
            << u"<title>Home"_s << u"<title>"_s << u"</title>"_s << QString();
        QTest::newRow("no opening marker")
            << u"Home</title>"_s << u"<title>"_s << u"</title>"_s << QString();
        // The closing marker must come after the opening one; a copy that stands only before it
        // gives an empty result.
        QTest::newRow("closing marker only before opening")
            << u"</b>x<b>y"_s << u"<b>"_s << u"</b>"_s << QString();
        // Only the first opening marker, and the first closing marker after it, are used.
        QTest::newRow("first occurrences only") << u"[a][b]"_s << u"["_s << u"]"_s << u"a"_s;
        QTest::newRow("empty between")
            << u"<title></title>"_s << u"<title>"_s << u"</title>"_s << QString();
        // The second marker is sought from the character after the first marker's start, so
        // it may begin inside the first marker; nothing lies between them then.
        QTest::newRow("closing marker overlaps opening")
            << u"aab"_s << u"aa"_s << u"ab"_s << QString();
        // With the same one-character marker on both sides, the closing quote is sought from just
        // after the opening one, which gives the quoted word.
        QTest::newRow("same marker twice") << u"'quoted' text"_s << u"'"_s << u"'"_s << u"quoted"_s;
    }
    void textBetween()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::textBetween(text, first, second), expected);
    }

    void countOccurrences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("letter case ignored") << u"SEO and Seo tools"_s << u"seo"_s << qsizetype(2);
        QTest::newRow("blanks between five words")
            << u"one two three four five"_s << u" "_s << qsizetype(4);
        QTest::newRow("empty text") << QString() << u"seo"_s << qsizetype(0);
        // An empty text, or an empty sought text, gives 0.
        QTest::newRow("empty sought") << u"seo"_s << QString() << qsizetype(0);
        // Matches do not overlap: after "aa" at the start the search resumes past it, so "aaaa"
        // holds two matches, not three.
        QTest::newRow("no overlaps") << u"aaaa"_s << u"aa"_s << qsizetype(2);
        QTest::newRow("three of three") << u"aaa"_s << u"a"_s << qsizetype(3);
        QTest::newRow("sought longer than text") << u"se"_s << u"seo"_s << qsizetype(0);
        // Case folding also covers letters beyond ASCII, so Ñ and ñ match.
        QTest::newRow("non-ASCII letters fold")
            << u"Diseño DISEÑO"_s << u"diseño"_s << qsizetype(2);
    }
    void countOccurrences()
    {
        QFETCH(QString, text);
        QFETCH(QString, sought);
        QFETCH(qsizetype, expected);
        QCOMPARE(qm::text::countOccurrences(text, sought), expected);
    }
};

QTEST_APPLESS_MAIN(TestTextSearch)
#include "test_textsearch.moc"
