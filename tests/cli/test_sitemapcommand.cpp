#include "support/clirunner.h"
#include "support/gzipped.h"
#include "support/loopbackserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::CliRun;
using qm::testing::runCli;
using qm::testing::ScriptedReply;

namespace {

QByteArray page(const QString &title, const QStringList &links, const QString &head = {})
{
    QString html = u"<html><head><title>"_qs + title + u"</title>"_qs + head + u"</head><body>"_qs;
    for (const QString &link : links)
        html += QStringLiteral("<a href=\"%1\">%1</a>").arg(link);
    return (html + u"</body></html>"_qs).toUtf8();
}

QByteArray urlset(const QStringList &locs)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const QString &loc : locs)
        xml += "<url><loc>" + loc.toUtf8() + "</loc></url>\n";
    return xml + "</urlset>\n";
}

ScriptedReply xml(const QByteArray &body, const QByteArray &type = "application/xml")
{
    ScriptedReply reply;
    reply.body = body;
    reply.contentType = type;
    return reply;
}

// The pages of one issue in the JSON result: "page -> target" (or the page alone).
QStringList issuePages(const QJsonObject &result, const QString &id, const QString &base)
{
    for (const QJsonValue &issue : result.value(u"issues"_qs).toArray()) {
        if (issue[u"id"].toString() != id)
            continue;
        QStringList pages;
        for (const QJsonValue &p : issue[u"pages"].toArray()) {
            QString line = p[u"page"].toString();
            if (p.toObject().contains(u"target"_qs))
                line += u" -> "_qs + p[u"target"].toString();
            pages.append(line.replace(base, u""_qs));
        }
        return pages;
    }
    return {};
}

QJsonObject jsonOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

} // namespace

class TestSitemapCommand : public QObject
{
    Q_OBJECT

private slots:
    // robots.txt names an index of a gzip sitemap and a plain one. / links a, b and noindex;
    // the sitemaps list /, a, noindex, an orphan (which alone links deep) and a missing page.
    void initTestCase()
    {
        const QString b = m_site.baseUrl();
        m_site.routeHtml(u"/"_qs, page(u"Home"_qs, {u"/a.html"_qs, u"/b.html"_qs}));
        m_site.routeHtml(u"/a.html"_qs, page(u"A"_qs, {u"/noindex.html"_qs}));
        m_site.routeHtml(u"/b.html"_qs, page(u"B"_qs, {}));
        m_site.routeHtml(u"/noindex.html"_qs,
                         page(u"Hidden"_qs, {}, u"<meta name=\"robots\" content=\"noindex\">"_qs));
        m_site.routeHtml(u"/orphan.html"_qs, page(u"Orphan"_qs, {u"/deep.html"_qs}));
        m_site.routeHtml(u"/deep.html"_qs, page(u"Deep"_qs, {}));
        ScriptedReply robots;
        robots.contentType = "text/plain";
        robots.body = "User-agent: *\nAllow: /\n\nSitemap: " + b.toUtf8() + "/sitemap_index.xml\n";
        m_site.route(u"/robots.txt"_qs, robots);
        m_site.route(u"/sitemap_index.xml"_qs,
                     xml("<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                         "<sitemap><loc>" +
                         b.toUtf8() + "/pages.xml.gz</loc></sitemap><sitemap><loc>\n  " +
                         b.toUtf8() + "/more.xml  </loc></sitemap></sitemapindex>"));
        m_site.route(u"/pages.xml.gz"_qs,
                     xml(qm::testing::gzipped(
                             urlset({b + u"/"_qs, b + u"/a.html"_qs, b + u"/orphan.html"_qs})),
                         "application/x-gzip"));
        m_site.route(u"/more.xml"_qs,
                     xml(urlset({b + u"/noindex.html"_qs, b + u"/missing.html"_qs})));
        m_site.route(u"/not-xml.xml"_qs, xml("This is no sitemap at all.", "text/plain"));
    }

    // Each sitemap issue with its pages; the orphan is fetched (once) for its answer, what only
    // it links is not.
    void issuesAgainstTheLinks()
    {
        const int deepBefore = m_site.hits(u"/deep.html"_qs);
        const int orphanBefore = m_site.hits(u"/orphan.html"_qs);
        const CliRun run = runCli(
            {u"site"_qs, u"--standard"_qs, u"--json"_qs, u"--sitemaps"_qs, m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = jsonOf(run);
        const QString b = m_site.baseUrl();
        QCOMPARE(
            issuePages(result, u"sitemap-orphan"_qs, b),
            (QStringList{u"/missing.html -> /more.xml"_qs, u"/orphan.html -> /pages.xml.gz"_qs}));
        QCOMPARE(issuePages(result, u"sitemap-not-ok"_qs, b),
                 (QStringList{u"/missing.html -> /more.xml"_qs, u"/noindex.html -> /more.xml"_qs}));
        QCOMPARE(issuePages(result, u"not-in-sitemap"_qs, b), QStringList{u"/b.html"_qs});
        QCOMPARE(issuePages(result, u"sitemap-error"_qs, b), QStringList());
        QCOMPARE(m_site.hits(u"/orphan.html"_qs) - orphanBefore, 1);
        QCOMPARE(m_site.hits(u"/deep.html"_qs) - deepBefore, 0);
        QCOMPARE(result.value(u"issues"_qs).toArray().last()[u"severity"].toString(), u"notice"_qs);
    }

    // The audit's overview counts the pages only a sitemap leads to apart, and lists the issues.
    void auditOverview()
    {
        const CliRun run = runCli({u"audit"_qs, u"--sitemaps"_qs, m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(u'\n');
        for (const QString &expected :
             {u"  not linked: 2"_qs, u"  warning sitemap-orphan: 2 page(s)"_qs,
              u"  warning sitemap-not-ok: 2 page(s)"_qs, u"  notice not-in-sitemap: 1 page(s)"_qs})
            QVERIFY2(lines.contains(expected), qPrintable(expected + u"\n"_qs + run.out));
    }

    // --from-sitemap also crawls from the sitemaps' pages: deep, linked only by the orphan,
    // is reached and listed; the orphan is still one.
    void fromSitemapReachesWhatNoLinkLeadsTo()
    {
        const CliRun run = runCli({u"site"_qs, u"--standard"_qs, u"--json"_qs, u"--from-sitemap"_qs,
                                   m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = jsonOf(run);
        const QString b = m_site.baseUrl();
        QStringList urls;
        for (const QJsonValue &row : result.value(u"rows"_qs).toArray())
            urls.append(row[u"url"].toString().replace(b, u""_qs));
        QVERIFY2(urls.contains(u"/deep.html"_qs), qPrintable(urls.join(u' ')));
        QVERIFY(urls.contains(u"/orphan.html"_qs));
        QVERIFY(issuePages(result, u"sitemap-orphan"_qs, b)
                    .contains(u"/orphan.html -> /pages.xml.gz"_qs));
        QVERIFY(!issuePages(result, u"sitemap-orphan"_qs, b).join(u' ').contains(u"deep"_qs));
        QVERIFY(issuePages(result, u"not-in-sitemap"_qs, b).contains(u"/deep.html"_qs));
    }

    // Sitemaps that cannot be read are named with why; with none read no page is said to be
    // missing from one.
    void brokenSitemaps()
    {
        const CliRun run = runCli({u"site"_qs, u"--standard"_qs, u"--json"_qs, u"--sitemap"_qs,
                                   m_site.url(u"/not-xml.xml"_qs), u"--sitemap"_qs,
                                   m_site.url(u"/gone.xml"_qs), m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = jsonOf(run);
        const QStringList errors = issuePages(result, u"sitemap-error"_qs, m_site.baseUrl());
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors.at(0).startsWith(u"/not-xml.xml -> not XML"_qs), qPrintable(errors.at(0)));
        QCOMPARE(errors.at(1), u"/gone.xml -> answered 404"_qs);
        QCOMPARE(issuePages(result, u"not-in-sitemap"_qs, m_site.baseUrl()), QStringList());
    }

    // A site without sitemaps: said once, no flood of pages missing from one.
    void noSitemapSaidOnce()
    {
        qm::testing::LoopbackServer bare;
        bare.routeHtml(u"/"_qs, page(u"Home"_qs, {u"/a.html"_qs}));
        bare.routeHtml(u"/a.html"_qs, page(u"A"_qs, {}));
        const CliRun run = runCli(
            {u"site"_qs, u"--standard"_qs, u"--json"_qs, u"--sitemaps"_qs, bare.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = jsonOf(run);
        const QStringList messages = result.value(u"messages"_qs)
                                         .toVariant()
                                         .toStringList()
                                         .filter(u"sitemap"_qs, Qt::CaseInsensitive);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.constFirst().startsWith(u"No sitemap found"_qs));
        for (const QString &id : {u"not-in-sitemap"_qs, u"sitemap-orphan"_qs, u"sitemap-error"_qs})
            QCOMPARE(issuePages(result, id, bare.baseUrl()), QStringList());
        QCOMPARE(bare.hits(u"/sitemap.xml"_qs), 1);
    }

    // The written sitemap holds the indexable pages that answered 200 and passes the schema.
    void writesAValidSitemap()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"sitemap.xml"_qs);
        const CliRun run =
            runCli({u"site"_qs, u"--standard"_qs, u"--sitemap-out"_qs, path, m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, 0);
        QProcess lint;
        lint.start(u"xmllint"_qs, {u"--noout"_qs, u"--schema"_qs,
                                   QStringLiteral(SITEMAP_SCHEMAS "/sitemap.xsd"), path});
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        const QString b = m_site.baseUrl();
        for (const QString &listed :
             QStringList{b + u"/</loc>"_qs, b + u"/a.html<"_qs, b + u"/b.html<"_qs})
            QVERIFY2(written.contains(listed), qPrintable(written));
        QVERIFY(!written.contains(u"noindex.html"_qs));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"sitemap.xml"_qs});
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("classic mode")
            << QStringList{u"--sitemaps"_qs} << 2 << u"need --standard"_qs;
        QTest::newRow("a sitemap that is no web address")
            << QStringList{u"--standard"_qs, u"--sitemap"_qs, u"/etc/passwd"_qs} << 2
            << u"--sitemap takes an http or https address"_qs;
        QTest::newRow("an unwritable destination")
            << QStringList{u"--standard"_qs, u"--sitemap-out"_qs,
                           u"/nonexistent-folder/sitemap.xml"_qs}
            << 2 << u"/nonexistent-folder/sitemap.xml"_qs;
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const CliRun run =
            runCli(QStringList{u"site"_qs} + arguments + QStringList{m_site.url(u"/"_qs)});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

private:
    qm::testing::LoopbackServer m_site;
};

QTEST_GUILESS_MAIN(TestSitemapCommand)
#include "test_sitemapcommand.moc"
