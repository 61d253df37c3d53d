/*
 * Tests pageKey, which gives the key used to match pages across crawls, and compareCrawls, which
 * reports how two StoredCrawl values differ. One data-driven test lists which address spellings
 * must give the same key and which must not. The other tests build small row lists by hand and
 * check the added, removed, broken, mended and changed results, including a duplicate page and a
 * name that has several contents.
 */
#include "history/crawlcomparison.h"
#include "history/pagekey.h"

#include <QTest>

using qm::history::CrawlComparison;
using qm::history::StoredCrawl;
using qm::site::SiteRow;

namespace {

// Builds a SiteRow from its name, content and page address, in that order.
SiteRow row(const char *name, const char *content, const char *url)
{
    return {QString::fromUtf8(name), QString::fromUtf8(content), QString::fromUtf8(url)};
}

} // namespace

class TestCrawlComparison : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreMatchedByTheirNormalisedAddress_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("same");
        QTest::newRow("host case and default port")
            << u"HTTP://Site.Example:80/a.html"_qs << u"http://site.example/a.html"_qs << true;
        QTest::newRow("https default port")
            << u"https://site.example:443/"_qs << u"https://site.example/"_qs << true;
        QTest::newRow("empty path")
            << u"http://site.example"_qs << u"http://site.example/"_qs << true;
        QTest::newRow("dot segments") << u"http://site.example/x/../a/./b.html"_qs
                                      << u"http://site.example/a/b.html"_qs << true;
        QTest::newRow("fragment") << u"http://site.example/a.html#top"_qs
                                  << u"http://site.example/a.html"_qs << true;
        // The query is kept in the key, so ?p=1 and ?p=2 are two pages.
        QTest::newRow("query kept") << u"http://site.example/a.html?p=1"_qs
                                    << u"http://site.example/a.html?p=2"_qs << false;
        QTest::newRow("path case kept")
            << u"http://site.example/A.html"_qs << u"http://site.example/a.html"_qs << false;
        QTest::newRow("other port")
            << u"http://site.example:8080/"_qs << u"http://site.example/"_qs << false;
        QTest::newRow("scheme counts")
            << u"https://site.example/"_qs << u"http://site.example/"_qs << false;
    }
    void pagesAreMatchedByTheirNormalisedAddress()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, same);
        // Only equality of the two keys is checked, not their exact text.
        QCOMPARE(qm::history::pageKey(left) == qm::history::pageKey(right), same);
    }

    void reportsEveryKindOfChange()
    {
        StoredCrawl older;
        older.rows = {
            row("Title", "Home", "http://site/"),
            row("description", "root", "http://site/"),
            SiteRow::separator(QStringLiteral("Second Level")),
            row("Title", "Old title", "http://site/a.html"),
            row("keywords", "same", "http://site/a.html"),
            row("author", "Ann", "http://site/a.html"),
            row("Title", "Gone soon", "http://site/gone.html"),
            row("Title", "Fine before", "http://site/breaks.html"),
            row("robots", "noindex", "http://site/was-broken.html"),
        };
        // was-broken.html is broken in the older run only, so it is expected among the mended
        // pages.
        older.brokenLinks = {QStringLiteral("http://site/was-broken.html")};
        older.problems = {{QStringLiteral("http://site/dead.html"), QStringLiteral("http://site/"),
                           404, QStringLiteral("404 Not Found")}};

        StoredCrawl newer;
        newer.rows = {
            row("Title", "Home", "http://SITE:80/"),
            row("description", "root", "http://site/"),
            SiteRow::separator(QStringLiteral("Second Level")),
            row("Title", "New title", "http://site/./a.html"),
            row("KEYWORDS", "same", "http://site/a.html"),
            row("generator", "Tool", "http://site/a.html"),
            row("Title", "Fresh", "http://site/new.html"),
            row("Title", "Mended now", "http://site/was-broken.html"),
            // listed twice under two spellings: one page, one set of contents
            row("Title", "Home", "http://site/#again"),
        };
        // breaks.html has no rows in the newer run, but it is broken there. The test expects it
        // under broken only, not under removed.
        newer.brokenLinks = {QStringLiteral("http://site/breaks.html")};
        newer.problems = {{QStringLiteral("http://site/dead.html"), QStringLiteral("http://site/"),
                           404, QStringLiteral("404 Not Found")}};

        const CrawlComparison found = qm::history::compareCrawls(older, newer);
        QCOMPARE(found.added, QStringList{u"http://site/new.html"_qs});
        QCOMPARE(found.removed, QStringList{u"http://site/gone.html"_qs});
        QCOMPARE(found.broken, QStringList{u"http://site/breaks.html"_qs});
        QCOMPARE(found.mended, QStringList{u"http://site/was-broken.html"_qs});
        // Only a.html is expected to change. Its title changed, generator was added and author was
        // removed; keywords and KEYWORDS with the same content count as no change. Each change
        // carries the newer run's spelling of the address, with an empty QString for a side that
        // had no content.
        const QList<qm::history::ContentChange> changed{
            {u"http://site/./a.html"_qs, u"Title"_qs, u"Old title"_qs, u"New title"_qs},
            {u"http://site/./a.html"_qs, u"generator"_qs, QString(), u"Tool"_qs},
            {u"http://site/./a.html"_qs, u"author"_qs, u"Ann"_qs, QString()},
        };
        // The changes are compared field by field and in order: Title, then the added name, then
        // the removed one.
        QCOMPARE(found.changed.size(), changed.size());
        for (qsizetype i = 0; i < changed.size(); ++i) {
            QCOMPARE(found.changed.at(i).url, changed.at(i).url);
            QCOMPARE(found.changed.at(i).name, changed.at(i).name);
            QCOMPARE(found.changed.at(i).oldContent, changed.at(i).oldContent);
            QCOMPARE(found.changed.at(i).newContent, changed.at(i).newContent);
        }
        QVERIFY(!found.isEmpty());
    }

    void aRunComparedWithItselfHasNoChanges()
    {
        StoredCrawl run;
        run.rows = {row("Title", "Home", "http://site/"), row("meta", "a", "http://site/"),
                    row("meta", "b", "http://site/")};
        run.brokenLinks = {QStringLiteral("http://site/x.html")};
        // Both a run compared with itself and two empty runs must give an empty comparison. The
        // first also covers two rows of one name on one page.
        QVERIFY(qm::history::compareCrawls(run, run).isEmpty());
        QVERIFY(qm::history::compareCrawls(StoredCrawl(), StoredCrawl()).isEmpty());
    }

    void severalContentsOfOneNameAreComparedAsAWhole()
    {
        StoredCrawl older;
        older.rows = {row("keywords", "a", "http://site/"), row("keywords", "b", "http://site/")};
        StoredCrawl newer;
        newer.rows = {row("keywords", "b", "http://site/"), row("keywords", "c", "http://site/")};
        const CrawlComparison found = qm::history::compareCrawls(older, newer);
        QCOMPARE(found.changed.size(), 1);
        // The contents of one name are joined with a newline in row order, so a, b becomes "a\nb"
        // and b, c becomes "b\nc". The result is one change, not one per content.
        QCOMPARE(found.changed.at(0).oldContent, u"a\nb"_qs);
        QCOMPARE(found.changed.at(0).newContent, u"b\nc"_qs);
    }
};

QTEST_GUILESS_MAIN(TestCrawlComparison)
#include "test_crawlcomparison.moc"
