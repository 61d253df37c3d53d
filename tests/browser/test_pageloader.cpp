/*
 * Tests the engine page loader on a loopback site. A loaded page yields its elements in document
 * order, with each link's address resolved against the page. A port with no listener yields a
 * failed load. Each load uses a fresh loader through loadAndWait, which blocks on the loaded
 * signal.
 */
#include "browser/engineenvironment.h"
#include "browser/pageloader.h"
#include "support/loopbackserver.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::testing::LoopbackServer;
using qm::web::DocumentElement;
using qm::web::DocumentElements;

Q_DECLARE_METATYPE(qm::web::DocumentElements)

namespace {

struct LoadOutcome
{
    bool ok = false;
    DocumentElements elements;
};

// Gives the loader a 60 s time-out but waits up to 90 s, so a stuck load ends through the loader's
// own time-out; a load that never signals at all aborts the run.
LoadOutcome loadAndWait(const QUrl &url)
{
    qm::browser::PageLoader loader;
    loader.setTimeoutSeconds(60);
    QSignalSpy loaded(&loader, &qm::browser::PageLoader::loaded);
    loader.load(url);
    if (!loaded.wait(90000))
        qFatal("%s never finished loading", qPrintable(url.toString()));
    return {loaded.at(0).at(0).toBool(), loaded.at(0).at(1).value<DocumentElements>()};
}

const QByteArray kPage = "<!DOCTYPE html><html><head><title>Links</title></head><body>"
                         "<div class=\"box main\">"
                         "<a class=\"lnk\" href=\"sub/page.html?x=1\">relative</a>"
                         "<a name=\"top\">anchor without target</a>"
                         "<p>text</p></div>"
                         "<a href=\"/root.html\">rooted</a>"
                         "<map name=\"m\"><area href=\"area.html\" alt=\"a\"></map>"
                         "</body></html>";

} // namespace

namespace QTest {
// Lets QCOMPARE print a mismatched element as tag | class | value.
template <> char *toString(const DocumentElement &element)
{
    return QTest::toString(element.tagName + u" | "_s + element.className + u" | "_s +
                           element.value);
}
} // namespace QTest

class TestPageLoader : public QObject
{
    Q_OBJECT

    LoopbackServer server;

private slots:
    void readsElementsInDocumentOrder()
    {
        server.routeHtml(u"/dir/index.html"_s, kPage);
        const LoadOutcome outcome = loadAndWait(QUrl(server.url(u"/dir/index.html"_s)));
        QVERIFY(outcome.ok);
        const QString object = qm::web::noElementValue;
        // Elements with no link value carry noElementValue, and the named anchor without href gets
        // an empty value. Relative hrefs resolve against /dir/, so sub/page.html?x=1 becomes
        // /dir/sub/page.html?x=1 and area.html becomes /dir/area.html.
        const DocumentElements expected{
            {u"HTML"_s, QString(), object},
            {u"HEAD"_s, QString(), object},
            {u"TITLE"_s, QString(), object},
            {u"BODY"_s, QString(), object},
            {u"DIV"_s, u"box main"_s, object},
            {u"A"_s, u"lnk"_s, server.url(u"/dir/sub/page.html?x=1"_s)},
            {u"A"_s, QString(), QString()},
            {u"P"_s, QString(), object},
            {u"A"_s, QString(), server.url(u"/root.html"_s)},
            {u"MAP"_s, QString(), object},
            {u"AREA"_s, QString(), server.url(u"/dir/area.html"_s)},
        };
        QCOMPARE(outcome.elements, expected);
    }

    void unreachablePageReportsFailure()
    {
        // Binding and then closing a listener yields a local port that was free a moment ago, so
        // the load meets no server.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        const LoadOutcome outcome = loadAndWait(QUrl(u"http://127.0.0.1:%1/"_s.arg(port)));
        QVERIFY(!outcome.ok);
    }
};

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestPageLoader test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pageloader.moc"
