/*
 * Drives GapWindow end to end against a local HTTP server. It fills in the phrase, the terms, the
 * user's page and a CSV of top results, clicks Run and waits for finished. It then checks the
 * three result tabs and the status line, and saves the report as a workbook, as HTML and to a path
 * that cannot be written. QStandardPaths test mode sends anything the window stores to test
 * locations, not the user's own.
 */
#include "gui/serp/gapwindow.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using qm::gui::GapWindow;

class TestGapWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A list of three top results and the user's page: the three tabs show the rows of the
    // report, the page that failed is named, and the status line says how many were compared.
    void runShowsThePagesTermsAndSummary()
    {
        qm::testing::LoopbackServer site;
        // A robots.txt that allows every path is served alongside the pages.
        site.routeHtml(QStringLiteral("/robots.txt"), "User-agent: *\nAllow: /\n");
        site.routeHtml(QStringLiteral("/red-shoes"),
                       "<html><head><title>Red shoes</title></head><body><h1>Red shoes</h1>"
                       "<p>Red shoes for all. One shoe.</p></body></html>");
        site.routeHtml(QStringLiteral("/boots"),
                       "<html><head><title>Boots</title><meta name=description content='red "
                       "shoes and boots'></head><body><h2>Red shoes</h2><img alt='red shoes'>"
                       "</body></html>");
        site.routeHtml(QStringLiteral("/mine"),
                       "<html><head><title>My shop</title></head><body><p>shoe</p></body></html>");
        QTemporaryDir folder;
        QFile list(folder.filePath(QStringLiteral("top.csv")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The third listed result is /gone, which has no route. It is the page whose row shows 404
        // and the one the status line counts as not read.
        list.write(QStringLiteral("Position,URL\n1,%1\n2,%2\n3,%3\n")
                       .arg(site.url(QStringLiteral("/red-shoes")),
                            site.url(QStringLiteral("/boots")), site.url(QStringLiteral("/gone")))
                       .toUtf8());
        list.close();

        GapWindow window;
        window.phraseEdit()->setText(QStringLiteral("red shoes"));
        window.termsEdit()->setPlainText(QStringLiteral("red shoes\nshoe"));
        window.pageEdit()->setText(site.url(QStringLiteral("/mine")));
        window.resultsEdit()->setText(list.fileName());
        window.show();
        QSignalSpy finished(&window, &GapWindow::finished);
        QTest::mouseClick(window.runButton(), Qt::LeftButton);
        QVERIFY(finished.wait(30000));

        QTableWidget *pages = window.table(0);
        // Four rows: the three listed results, with the user's page last.
        QCOMPARE(pages->rowCount(), 4);
        QCOMPARE(pages->item(3, 0)->text(), QStringLiteral("Yours"));
        QCOMPARE(pages->item(0, 3)->text(), QStringLiteral("Red shoes"));
        QVERIFY(pages->item(2, 2)->text().contains(u"404"));
        // Column 13 lists each place a term was found with its count, for example the first page's
        // address, title and H1 once each and its body twice.
        QCOMPARE(pages->item(0, 13)->text(), QStringLiteral("Address 1, Title 1, H1 1, Body 2"));
        QCOMPARE(pages->item(1, 13)->text(),
                 QStringLiteral("Description 1, H2 1, Body 1, Image alt 1"));
        QTableWidget *terms = window.table(1);
        // Row 1 holds the phrase "red shoes", as the check on the next line relies on.
        QCOMPARE(terms->rowCount(), 14);
        QCOMPARE(terms->item(1, 2)->text(), QStringLiteral("1 of 2")); // "red shoes" in titles
        QCOMPARE(window.table(2)->item(0, 0)->text(), QStringLiteral("Word count"));
        // Two of the three listed pages were read. The unread one, /gone, is reported apart and
        // not counted as compared.
        QCOMPARE(window.statusLabel()->text(),
                 QStringLiteral("2 top pages compared with yours; 1 could not be read"));
        // Run is enabled again once the analysis has finished.
        QVERIFY(window.runButton()->isEnabled());

        // Save writes the three tabs' rows as sheets.
        QVERIFY(window.saveButton()->isEnabled());
        QTemporaryDir out;
        const QString workbook = out.filePath(QStringLiteral("gap.xlsx"));
        // saveReport picks the format from the file extension. The .xlsx book is read back by
        // readWorkbook as JSON keyed by sheet name.
        QVERIFY(window.saveReport(workbook));
        QVERIFY(window.statusLabel()->text().startsWith(QStringLiteral("Saved to ")));
        const QJsonObject book = qm::testing::readWorkbook(workbook);
        // QJsonObject returns its keys sorted, so this order says nothing about the order of the
        // sheets in the file.
        QCOMPARE(book.keys(), (QStringList{QStringLiteral("Pages"), QStringLiteral("Summary"),
                                           QStringLiteral("Terms")}));
        const QJsonArray savedPages = book.value(QStringLiteral("Pages")).toArray();
        // The sheet has one more row than the table, an extra first row, so the user's page sits
        // at index 4 instead of 3.
        QCOMPARE(savedPages.size(), pages->rowCount() + 1);
        QCOMPARE(savedPages.at(4).toArray().at(0).toString(), QStringLiteral("Yours"));
        // A file ending in .html is the HTML report of the same analysis.
        const QString report = out.filePath(QStringLiteral("gap.html"));
        QVERIFY(window.saveReport(report));
        QFile html(report);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        QVERIFY(text.contains(u"<h1>Gap analysis</h1>"));
        // The HTML states the pages read out of those listed: 2 of 3.
        QVERIFY(text.contains(u"2 of 3 top pages read"));
        // A folder that does not exist makes the save return false, and the status line reports
        // the failure.
        QVERIFY(!window.saveReport(out.filePath(QStringLiteral("no/such/folder/gap.xlsx"))));
        QVERIFY(window.statusLabel()->text().startsWith(QStringLiteral("Could not save ")));

        // Setting QUILLOMAT_GAP_SCREENSHOT saves a picture of the filled window to that path. When
        // it is unset, nothing is written.
        const QString shot = qEnvironmentVariable("QUILLOMAT_GAP_SCREENSHOT");
        if (!shot.isEmpty())
            QVERIFY(window.grab().save(shot));
    }
};

QTEST_MAIN(TestGapWindow)
#include "test_gapwindow.moc"
