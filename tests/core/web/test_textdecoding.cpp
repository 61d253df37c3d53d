#include "web/textdecoding.h"

#include <QTest>

using namespace qm::web;

class TestTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8 by header")
            << QByteArray("dise\xc3\xb1o") << QByteArray("text/html; charset=UTF-8")
            << QStringLiteral("dise\u00f1o");
        QTest::newRow("latin-1 label reads as windows-1252")
            << QByteArray("\x93quoted\x94 \xe9") << QByteArray("text/html; charset=iso-8859-1")
            << QStringLiteral("\u201cquoted\u201d \u00e9");
        QTest::newRow("utf-8 bom without header")
            << QByteArray("\xef\xbb\xbf\xc3\xa9t\xc3\xa9") << QByteArray("text/html")
            << QStringLiteral("\u00e9t\u00e9");
        QTest::newRow("meta charset")
            << QByteArray("<meta charset=\"windows-1252\"><p>\x80</p>") << QByteArray()
            << QStringLiteral("<meta charset=\"windows-1252\"><p>\u20ac</p>");
        QTest::newRow("http-equiv charset")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=ISO-8859-1\">\xe9")
            << QByteArray()
            << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=ISO-8859-1\">\u00e9");
        QTest::newRow("valid utf-8 unlabelled")
            << QByteArray("\xe2\x82\xac") << QByteArray() << QStringLiteral("\u20ac");
        QTest::newRow("invalid utf-8 falls back")
            << QByteArray("\xe9t\xe9") << QByteArray() << QStringLiteral("\u00e9t\u00e9");
        QTest::newRow("unknown label falls back")
            << QByteArray("caf\xc3\xa9") << QByteArray("text/html; charset=x-nonsense")
            << QStringLiteral("caf\u00e9");
        QTest::newRow("empty") << QByteArray() << QByteArray("text/html") << QString();
    }
    void decodes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(decodePageBody(body, contentType), text);
    }
};

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "test_textdecoding.moc"
