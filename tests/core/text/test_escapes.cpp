/*
 * Checks how backslash escapes in a template become control characters and quotes. It also checks
 * how the order in which the replacements run changes the result when a backslash is doubled.
 */
#include "text/escapes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEscapes : public QObject
{
    Q_OBJECT

private slots:
    void expandEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // \n gives the two characters CR LF, while \f below gives a single LF.
        QTest::newRow("line break is CR LF") << u"a\\nb"_s << u"a\r\nb"_s;
        QTest::newRow("tab") << u"a\\tb"_s << u"a\tb"_s;
        QTest::newRow("carriage return") << u"a\\rb"_s << u"a\rb"_s;
        QTest::newRow("f is a line feed") << u"a\\fb"_s << u"a\nb"_s;
        QTest::newRow("backspace") << u"a\\bb"_s << u"a\bb"_s;
        QTest::newRow("backslash") << u"a\\\\z"_s << u"a\\z"_s;
        // The \b replacement runs before a doubled backslash is folded, so "\\b" keeps one
        // backslash and then gets a backspace, as happens with n and t.
        QTest::newRow("doubled backslash before b") << u"a\\\\b"_s << u"a\\\b"_s;
        QTest::newRow("single quote") << u"\\'x\\'"_s << u"'x'"_s;
        QTest::newRow("q is a double quote") << u"\\qx\\q"_s << u"\"x\""_s;
        QTest::newRow("capital Q is a double quote") << u"\\Q"_s << u"\""_s;
        QTest::newRow("capital N") << u"\\N"_s << u"\r\n"_s;
        QTest::newRow("zero character") << u"a\\0b"_s << QString(u"a"_s + QChar(0) + u"b"_s);
        // The replacements run one after the other: a doubled backslash before n is first
        // read as a backslash followed by the line break escape.
        QTest::newRow("doubled backslash before n") << u"\\\\n"_s << u"\\\r\n"_s;
        // ... and the backslash left by "\\" is read again by the later "\q".
        QTest::newRow("doubled backslash before q") << u"\\\\q"_s << u"\""_s;
        QTest::newRow("doubled backslash before t") << u"\\\\t"_s << u"\\\t"_s;
        // Only the listed letters are escapes: any other backslash pair, and a backslash at the
        // very end, stay as they are.
        QTest::newRow("unknown escape kept") << u"\\x"_s << u"\\x"_s;
        QTest::newRow("lone trailing backslash") << u"end\\"_s << u"end\\"_s;
        QTest::newRow("no escapes") << u"plain text"_s << u"plain text"_s;
        // In a meta tag template each \q gives a double quote and the closing \n gives CR LF.
        QTest::newRow("title tag template") << u"<meta name=\\qTitle\\q content=\\qHome\\q />\\n"_s
                                            << u"<meta name=\"Title\" content=\"Home\" />\r\n"_s;
    }
    void expandEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(qm::text::expandEscapes(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestEscapes)
#include "test_escapes.moc"
