/*
 * Checks adding an affix to one end of a text when it is missing, and removing one copy of it when
 * it is present. Both operations compare letters without regard to case.
 */
#include "text/textaffix.h"

#include <QTest>

using namespace qm::text;
using namespace Qt::StringLiterals;

class TestTextAffix : public QObject
{
    Q_OBJECT

private slots:
    void ensureAffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("affix");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("expected");
        // false puts the affix at the end of the text, true at the start.
        QTest::newRow("folder without trailing backslash")
            << u"C:\\data"_s << u"\\"_s << false << u"C:\\data\\"_s;
        QTest::newRow("folder with trailing backslash kept")
            << u"C:\\data\\"_s << u"\\"_s << false << u"C:\\data\\"_s;
        QTest::newRow("prefix added")
            << u"example.com"_s << u"http://"_s << true << u"http://example.com"_s;
        // An affix already present in another letter case counts as present, so the text comes
        // back unchanged rather than gaining a second copy.
        QTest::newRow("prefix present in other case kept")
            << u"HTTP://example.com"_s << u"http://"_s << true << u"HTTP://example.com"_s;
        QTest::newRow("suffix present in other case kept")
            << u"page.HTML"_s << u".html"_s << false << u"page.HTML"_s;
        // Only the chosen end is checked, so a slash inside the text does not count.
        QTest::newRow("affix only inside is added") << u"a/b"_s << u"/"_s << false << u"a/b/"_s;
        QTest::newRow("empty text gets the affix") << QString() << u"/"_s << true << u"/"_s;
        QTest::newRow("empty affix changes nothing") << u"abc"_s << QString() << true << u"abc"_s;
    }
    void ensureAffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, affix);
        QFETCH(bool, atStart);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::ensureAffix(text, affix, atStart), expected);
    }

    void removeAffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("affix");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("expected");
        // Only one copy is removed, even when the affix repeats at that end.
        QTest::newRow("only the last of two line breaks")
            << u"line\r\n\r\n"_s << u"\r\n"_s << false << u"line\r\n"_s;
        QTest::newRow("only the first of two prefixes")
            << u"//path"_s << u"/"_s << true << u"/path"_s;
        // The affix is matched regardless of case and removed in whatever case the text spells it.
        QTest::newRow("prefix in other case removed")
            << u"WWW.example.com"_s << u"www."_s << true << u"example.com"_s;
        QTest::newRow("suffix in other case removed")
            << u"index.HTM"_s << u".htm"_s << false << u"index"_s;
        QTest::newRow("missing affix leaves text") << u"abc"_s << u"x"_s << false << u"abc"_s;
        QTest::newRow("affix at the other end leaves text")
            << u"/abc"_s << u"/"_s << false << u"/abc"_s;
        // When the whole text matches the affix, the result is empty. An affix longer than the
        // text cannot match and leaves the text as it is.
        QTest::newRow("whole text is the affix") << u"abc"_s << u"ABC"_s << true << QString();
        QTest::newRow("affix longer than text") << u"ab"_s << u"abc"_s << true << u"ab"_s;
        // An empty affix leaves the text unchanged, just as it does for ensureAffix.
        QTest::newRow("empty affix changes nothing") << u"abc"_s << QString() << false << u"abc"_s;
    }
    void removeAffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, affix);
        QFETCH(bool, atStart);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::removeAffix(text, affix, atStart), expected);
    }
};

QTEST_APPLESS_MAIN(TestTextAffix)
#include "test_textaffix.moc"
