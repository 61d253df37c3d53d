/*
 * Checks how SiteResults turns a page's tag entries into listed rows and broken links, and how
 * proposedSaveFileName builds a workbook name from a site address. Each listLinkedPage row builds
 * entries with tags and gives them to a fresh SiteResults. It then compares the row contents and
 * the broken links, and also gives the same input to listStartPage. The save-name rows compare the
 * returned string directly.
 */
#include "site/savefilename.h"
#include "site/siteresults.h"

#include <QTest>

using namespace qm::site;
using qm::web::MetaEntry;

namespace {

// Gives each content its own entry, named "n" plus the content, all on one page URL, so a page
// judged broken appears as exactly that URL in brokenLinks.
QList<MetaEntry> tags(const QStringList &contents)
{
    QList<MetaEntry> list;
    for (const QString &content : contents)
        list.append({0, QString(), QStringLiteral("n") + content, content,
                     QStringLiteral("http://h/p.html")});
    return list;
}

} // namespace

class TestSiteResults : public QObject
{
    Q_OBJECT

private slots:
    void listLinkedPage_data()
    {
        QTest::addColumn<QStringList>("contents"); // the site list; the page added the last ones
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("broken");
        // Only the last added entries are listed, newest first: old,x,y with 2 added gives y then
        // x.
        QTest::newRow("listed from the last back")
            << QStringList{QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("y")} << 2
            << QStringList{QStringLiteral("y"), QStringLiteral("x")} << false;
        // Walking back, desc is listed; then a content starting with 404 stops the walk and marks
        // the page broken.
        QTest::newRow("404 ends the page after the later records")
            << QStringList{QStringLiteral("404 Not Found"), QStringLiteral("desc")} << 2
            << QStringList{QStringLiteral("desc")} << true;
        QTest::newRow("400 title first met")
            << QStringList{QStringLiteral("a"), QStringLiteral("400 Bad")} << 2 << QStringList{}
            << true;
        // A 404 that is not at the start of the content is listed normally and leaves the page
        // unbroken.
        QTest::newRow("404 only in the middle of the text")
            << QStringList{QStringLiteral("Error 404")} << 1
            << QStringList{QStringLiteral("Error 404")} << false;
        QTest::newRow("nothing added")
            << QStringList{QStringLiteral("old")} << 0 << QStringList{} << false;
    }
    void listLinkedPage()
    {
        QFETCH(QStringList, contents);
        QFETCH(int, added);
        QFETCH(QStringList, listed);
        QFETCH(bool, broken);
        SiteResults results;
        results.listLinkedPage(tags(contents), added);
        QStringList got;
        for (const SiteRow &row : results.rows())
            got.append(row.content);
        QCOMPARE(got, listed);
        QCOMPARE(results.brokenLinks(),
                 broken ? QStringList{QStringLiteral("http://h/p.html")} : QStringList{});

        // The start page's operation never tests for broken pages.
        SiteResults start;
        start.listStartPage(tags(contents), added);
        // Start pages list the last added entries without the 404/400 check: the 404 row with 2
        // added gives 2 rows and no broken link.
        QCOMPARE(start.rows().size(), qMin(added, int(contents.size())));
        QVERIFY(start.brokenLinks().isEmpty());
    }

    void proposedSaveFileName_data()
    {
        QTest::addColumn<QString>("siteUrl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("www and folder")
            << QStringLiteral("www.site.org/dir") << QStringLiteral("site.xlsx");
        QTest::newRow("capital WWW")
            << QStringLiteral("WWW.Site.org") << QStringLiteral("Site.xlsx");
        QTest::newRow("scheme kept")
            << QStringLiteral("http://site.org") << QStringLiteral("http://site.xlsx");
        // With no dot to end the name, only the extension is left.
        QTest::newRow("no dot") << QStringLiteral("localhost") << QStringLiteral(".xlsx");
        QTest::newRow("www without a second dot")
            << QStringLiteral("www.site") << QStringLiteral(".xlsx");
        QTest::newRow("empty") << QString() << QStringLiteral(".xlsx");
    }
    void proposedSaveFileName()
    {
        QFETCH(QString, siteUrl);
        QFETCH(QString, expected);
        QCOMPARE(qm::site::proposedSaveFileName(siteUrl), expected);
    }
};

QTEST_GUILESS_MAIN(TestSiteResults)
#include "test_siteresults.moc"
