/*
 * Checks retryAfterMs, which turns a Retry-After header into a wait in milliseconds from a given
 * moment. The rows expect whole non-negative seconds and three date forms to be honoured, and
 * anything missing or unreadable to fall back to five seconds. Every wait is capped at two
 * minutes.
 */
#include "web/retryafter.h"

#include <QTest>
#include <QTimeZone>

using namespace qm::web;

class TestRetryAfter : public QObject
{
    Q_OBJECT

private slots:
    void waits_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("seconds") << QByteArray("1") << qint64(1000);
        QTest::newRow("seconds with blanks") << QByteArray(" 7 ") << qint64(7000);
        QTest::newRow("no wait") << QByteArray("0") << qint64(0);
        QTest::newRow("missing: five seconds") << QByteArray() << qint64(5000);
        QTest::newRow("unreadable: five seconds") << QByteArray("soon") << qint64(5000);
        QTest::newRow("negative: five seconds") << QByteArray("-3") << qint64(5000);
        QTest::newRow("fraction: five seconds") << QByteArray("1.5") << qint64(5000);
        QTest::newRow("over two minutes: two minutes") << QByteArray("600") << qint64(120000);
        QTest::newRow("endless digits: two minutes")
            << QByteArray("99999999999999999999999") << qint64(120000);
        QTest::newRow("date, usual form")
            << QByteArray("Sun, 06 Nov 1994 08:50:07 GMT") << qint64(30000);
        QTest::newRow("date, obsolete form with the weekday spelled out")
            << QByteArray("Sunday, 06-Nov-94 08:50:07 GMT") << qint64(30000);
        QTest::newRow("date, asctime form")
            << QByteArray("Sun Nov  6 08:50:07 1994") << qint64(30000);
        QTest::newRow("date gone by") << QByteArray("Sun, 06 Nov 1994 08:00:00 GMT") << qint64(0);
        QTest::newRow("date far ahead: two minutes")
            << QByteArray("Mon, 07 Nov 1994 08:49:37 GMT") << qint64(120000);
        // A date without its zone is not accepted as a date, so the default wait applies.
        QTest::newRow("date without its zone: five seconds")
            << QByteArray("Sun, 06 Nov 1994 08:50:07") << qint64(5000);
    }
    void waits()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, waitMs);
        // A fixed now in UTC makes the date rows exact: 08:50:07 the same day is 30 s ahead,
        // 08:00:00 has already passed and gives 0, and the next morning exceeds the two-minute
        // cap.
        const QDateTime now(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
        QCOMPARE(retryAfterMs(header, now), waitMs);
    }
};

QTEST_APPLESS_MAIN(TestRetryAfter)
#include "test_retryafter.moc"
