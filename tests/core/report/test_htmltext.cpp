#include "report/htmltext.h"
#include "report/svgchart.h"

#include <QTest>

using qm::report::addressHtml;
using qm::report::escapeHtml;

// Every text a crawled site wrote reaches the report through these; each case is markup a
// site could send.
class TestHtmlText : public QObject
{
    Q_OBJECT

private slots:
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("element") << u"<script>x</script>"_qs
                                 << u"&lt;script&gt;x&lt;/script&gt;"_qs;
        QTest::newRow("ends an attribute")
            << u"\"><img onerror=a>"_qs << u"&quot;&gt;&lt;img onerror=a&gt;"_qs;
        QTest::newRow("single quote") << u"a'b"_qs << u"a&#39;b"_qs;
        QTest::newRow("reference stays text") << u"&lt;"_qs << u"&amp;lt;"_qs;
        QTest::newRow("control character")
            << QStringLiteral("a\u0001b\u007f") << QStringLiteral("a\uFFFDb\u007f");
        QTest::newRow("letters of any language") << u"diseño ウェブ"_qs << u"diseño ウェブ"_qs;
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(escapeHtml(text), html);
    }

    // Only http and https addresses become links; an href never holds a quote or a space.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("html");
        QTest::newRow("http") << u"http://example.test/a?b=1&c=2"_qs
                              << u"<a href=\"http://example.test/a?b=1&amp;c=2\" rel=\"noopener "
                                 "noreferrer\">http://example.test/a?b=1&amp;c=2</a>"_qs;
        // A crawled address comes percent-encoded; one that does not is only shown.
        QTest::newRow("raw quote in the query")
            << u"https://example.test/?q=\"><b>"_qs
            << u"https://example.test/?q=&quot;&gt;&lt;b&gt;"_qs;
        QTest::newRow("encoded quote")
            << u"https://example.test/?q=%22%3E"_qs
            << u"<a href=\"https://example.test/?q=%22%3E\" rel=\"noopener noreferrer\">"
               "https://example.test/?q=%22%3E</a>"_qs;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << u"javascript:alert(1)"_qs;
        QTest::newRow("javascript, odd case")
            << u" JaVaScRiPt:alert(1)"_qs << u" JaVaScRiPt:alert(1)"_qs;
        QTest::newRow("data") << u"data:text/html,<script>"_qs
                              << u"data:text/html,&lt;script&gt;"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, html);
        QCOMPARE(addressHtml(address), html);
    }

    // A label is text in the chart, whatever it holds, and bars keep their order and values.
    void chartLabels()
    {
        const QString svg = qm::report::barChartSvg(
            u"<Pages>"_qs, {{u"%1 <b>"_qs, 3, {}}, {u"2xx"_qs, 6, u"\"red"_qs}});
        QVERIFY(svg.contains(u"<title>&lt;Pages&gt;</title>"_qs));
        QVERIFY2(svg.contains(u">%1 &lt;b&gt;</text>"_qs), qPrintable(svg));
        QVERIFY(svg.contains(u"fill=\"&quot;red\""_qs));
        QVERIFY(svg.indexOf(u"%1 &lt;b&gt;"_qs) < svg.indexOf(u">2xx<"_qs));
        QVERIFY(svg.contains(u"class=\"value\">3</text>"_qs));
        QVERIFY(svg.contains(u"class=\"value\">6</text>"_qs));
        QVERIFY(!svg.contains(u"<b>"_qs));
    }
};

QTEST_GUILESS_MAIN(TestHtmlText)
#include "test_htmltext.moc"
