/*
 * Table-driven tests of the crawl's host rules: the registrable domain of a host, which addresses
 * count as the site and which of them receive its requests, and which proxy an address goes
 * through. Each data function fills rows that the test of the same name reads with QFETCH and
 * checks against one call.
 */
#include "site/crawlscope.h"
#include "web/environmentproxy.h"
#include "web/registrabledomain.h"

#include <QTest>

using qm::site::CrawlScope;
using qm::site::ScopeRules;

class TestScopeRules : public QObject
{
    Q_OBJECT

private slots:
    void registrableDomains_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");
        QTest::newRow("plain") << QStringLiteral("shop.example.com")
                               << QStringLiteral("example.com");
        QTest::newRow("two-part suffix")
            << QStringLiteral("a.b.example.co.uk") << QStringLiteral("example.co.uk");
        // Bare public suffixes and numeric addresses have no registrable domain and give an empty
        // string.
        QTest::newRow("a suffix alone") << QStringLiteral("co.uk") << QString();
        QTest::newRow("an address") << QStringLiteral("127.0.0.1") << QString();
        QTest::newRow("upper case")
            << QStringLiteral("WWW.Example.ORG") << QStringLiteral("example.org");
        // A suffix not known as public is taken as a single label, so the domain is its last two
        // labels.
        QTest::newRow("unknown suffix")
            << QStringLiteral("a.example.localhost") << QStringLiteral("example.localhost");
    }
    void registrableDomains()
    {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QCOMPARE(qm::web::registrableDomain(host), domain);
    }

    // Which hosts are the site, and which of its addresses receive its headers and credentials.
    void siteHostsAndRequests_data()
    {
        QTest::addColumn<bool>("subdomains");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("onSite");
        QTest::addColumn<bool>("receives");
        QTest::newRow("start host")
            << false << QStringLiteral("https://example.co.uk/a") << true << true;
        QTest::newRow("www spelling")
            << false << QStringLiteral("https://www.example.co.uk/") << true << true;
        QTest::newRow("subdomain, not asked")
            << false << QStringLiteral("https://shop.example.co.uk/") << false << false;
        QTest::newRow("subdomain")
            << true << QStringLiteral("https://shop.example.co.uk/") << true << true;
        QTest::newRow("sibling under the suffix")
            << true << QStringLiteral("https://other.co.uk/") << false << false;
        // A different scheme or port still counts as on the site, but such addresses get no site
        // headers or credentials.
        QTest::newRow("down to http")
            << false << QStringLiteral("http://example.co.uk/") << true << false;
        QTest::newRow("another port")
            << false << QStringLiteral("https://example.co.uk:8443/") << true << false;
        QTest::newRow("not the web")
            << true << QStringLiteral("ftp://example.co.uk/") << false << false;
    }
    void siteHostsAndRequests()
    {
        QFETCH(bool, subdomains);
        QFETCH(QString, address);
        QFETCH(bool, onSite);
        QFETCH(bool, receives);
        CrawlScope scope;
        scope.subdomains = subdomains;
        // Rules are built from the scope and the start address, and each row is checked against
        // both questions.
        const ScopeRules rules(scope, QStringLiteral("https://example.co.uk/"));
        QCOMPARE(rules.isOnSite(address), onSite);
        // receivesSiteRequests takes a QUrl, unlike isOnSite.
        QCOMPARE(rules.receivesSiteRequests(QUrl(address)), receives);
    }

    void noProxyHosts_data()
    {
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("proxied");
        QTest::newRow("no list") << QString() << QStringLiteral("http://example.com/") << true;
        // Loopback addresses and localhost go direct even with no list.
        QTest::newRow("loopback is direct")
            << QString() << QStringLiteral("http://127.0.0.1:8080/") << false;
        QTest::newRow("localhost is direct")
            << QString() << QStringLiteral("http://localhost/") << false;
        QTest::newRow("the host") << QStringLiteral("example.com")
                                  << QStringLiteral("http://example.com/") << false;
        QTest::newRow("its subdomain")
            << QStringLiteral("example.com") << QStringLiteral("http://a.example.com/") << false;
        // The leading dot and surrounding spaces are ignored, since the split below keeps the
        // spaces.
        QTest::newRow("leading dot")
            << QStringLiteral(" .example.com ") << QStringLiteral("http://a.example.com/") << false;
        // A list entry matches the host or its subdomains only at a dot, so badexample.com is
        // still proxied.
        QTest::newRow("a longer name")
            << QStringLiteral("example.com") << QStringLiteral("http://badexample.com/") << true;
        QTest::newRow("star") << QStringLiteral("*") << QStringLiteral("http://example.com/")
                              << false;
        // An entry with a port matches only that port.
        QTest::newRow("its port") << QStringLiteral("example.com:8080")
                                  << QStringLiteral("http://example.com:8080/") << false;
        QTest::newRow("another port")
            << QStringLiteral("example.com:8080") << QStringLiteral("http://example.com/") << true;
    }
    void noProxyHosts()
    {
        QFETCH(QString, noProxy);
        QFETCH(QString, address);
        QFETCH(bool, proxied);
        qm::web::ProxyConfig config;
        // Proxy text without a scheme is accepted, and host and port are taken from it.
        config.httpProxy = qm::web::proxyUrlFromText(QStringLiteral("proxy.example.net:3128"));
        config.noProxy = noProxy.split(u',', Qt::SkipEmptyParts);
        const QNetworkProxy proxy = config.proxyFor(QUrl(address));
        // Proxied means the HttpProxy type; every other row expects a direct connection.
        QCOMPARE(proxy.type() == QNetworkProxy::HttpProxy, proxied);
        if (proxied) {
            QCOMPARE(proxy.hostName(), QStringLiteral("proxy.example.net"));
            QCOMPARE(proxy.port(), 3128);
        }
    }

    // A proxy set in the options stands for both variables; https uses its own variable.
    void configuredProxyWins()
    {
        // Only the http variable is set, so https goes direct: each scheme reads its own variable.
        qm::web::ProxyConfig environment;
        environment.httpProxy = qm::web::proxyUrlFromText(QStringLiteral("http://env:1"));
        QCOMPARE(environment.proxyFor(QUrl(QStringLiteral("https://example.com/"))).type(),
                 QNetworkProxy::NoProxy);
        // withConfigured puts the configured proxy in place for both schemes, over whatever the
        // environment gave.
        const qm::web::ProxyConfig config = qm::web::ProxyConfig::withConfigured(
            environment, qm::web::proxyUrlFromText(QStringLiteral("options:2")));
        for (const QString &address :
             {QStringLiteral("http://example.com/"), QStringLiteral("https://example.com/")}) {
            const QNetworkProxy proxy = config.proxyFor(QUrl(address));
            QCOMPARE(proxy.hostName(), QStringLiteral("options"));
            QCOMPARE(proxy.port(), 2);
        }
        // An ftp proxy address is refused and gives an invalid URL.
        QVERIFY(!qm::web::proxyUrlFromText(QStringLiteral("ftp://x:1")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestScopeRules)
#include "test_scoperules.moc"
