/*
 * Checks the single redirect step. nextRedirectHop takes the current address, the raw Location
 * bytes, the hops already followed and a limit, and returns either a target or an error number
 * with its text. The data rows cover relative resolution, the hop limit, which schemes are
 * accepted and whether https may fall back to http. A separate slot fixes which HTTP statuses
 * count as redirects.
 */
#include "web/redirecthop.h"

#include <QTest>

using namespace qm::web;
using namespace Qt::StringLiterals;

class TestRedirectHop : public QObject
{
    Q_OBJECT

private slots:
    void nextHop_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("hopsSoFar");
        QTest::addColumn<QString>("target"); // empty when the hop is refused
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("errorText");

        const QString page = u"http://h/dir/page.html"_s;
        QTest::newRow("absolute") << page << QByteArray("http://other/x") << 0
                                  << u"http://other/x"_s << 0 << QString();
        QTest::newRow("relative to the page") << page << QByteArray("next.html?a=1") << 3
                                              << u"http://h/dir/next.html?a=1"_s << 0 << QString();
        QTest::newRow("root-relative, dot segments")
            << page << QByteArray("/a/../b.html") << 0 << u"http://h/b.html"_s << 0 << QString();
        QTest::newRow("up to https")
            << page << QByteArray("https://h/") << 0 << u"https://h/"_s << 0 << QString();
        // With the limit of 10 passed below, nine earlier hops still allow this one, while ten
        // earlier hops make the next one refused.
        QTest::newRow("tenth hop")
            << page << QByteArray("/t") << 9 << u"http://h/t"_s << 0 << QString();
        QTest::newRow("eleventh hop") << page << QByteArray("/t") << 10 << QString()
                                      << int(kTooManyRedirects) << u"Too many redirects"_s;
        // An empty Location and one that does not parse get the same unsupported-scheme number and
        // text as a foreign scheme.
        QTest::newRow("no location") << page << QByteArray() << 0 << QString()
                                     << int(kUnsupportedScheme) << u"Unknown protocol specified"_s;
        QTest::newRow("not an address")
            << page << QByteArray("http://[::1") << 0 << QString() << int(kUnsupportedScheme)
            << u"Unknown protocol specified"_s;
        QTest::newRow("ftp") << page << QByteArray("ftp://h/file") << 0 << QString()
                             << int(kUnsupportedScheme) << u"Unknown protocol specified"_s;
        QTest::newRow("mailto") << page << QByteArray("mailto:x@h") << 0 << QString()
                                << int(kUnsupportedScheme) << u"Unknown protocol specified"_s;
        // Going from https to http is refused. The expected number is the too-many-redirects one,
        // and only the text tells the two refusals apart.
        QTest::newRow("down to http")
            << u"https://h/x"_s << QByteArray("http://h/y") << 0 << QString()
            << int(kTooManyRedirects) << u"Insecure redirect"_s;
    }
    void nextHop()
    {
        QFETCH(QString, current);
        QFETCH(QByteArray, location);
        QFETCH(int, hopsSoFar);
        QFETCH(QString, target);
        QFETCH(int, errorNumber);
        QFETCH(QString, errorText);
        const RedirectHop hop = nextRedirectHop(QUrl(current), location, hopsSoFar, 10);
        QCOMPARE(hop.target.toString(), target);
        QCOMPARE(hop.errorNumber, errorNumber);
        QCOMPARE(hop.errorText, errorText);
        // ok() must be true exactly when no error number is set, so a hop can never show both a
        // target and a refusal.
        QCOMPARE(hop.ok(), errorNumber == 0);
    }

    void redirectStatuses()
    {
        for (const int status : {301, 302, 303, 305, 307, 308})
            QVERIFY(isRedirectStatus(status));
        // 300, 304 and 306 lie in the 3xx range yet are not treated as redirects.
        for (const int status : {200, 300, 304, 306, 400})
            QVERIFY(!isRedirectStatus(status));
    }
};

QTEST_GUILESS_MAIN(TestRedirectHop)
#include "test_redirecthop.moc"
