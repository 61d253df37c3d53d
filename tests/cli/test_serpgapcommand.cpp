#include "support/clirunner.h"
#include "support/loopbackserver.h"
#include "support/workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using qm::testing::CliRun;
using qm::testing::runCli;

// serp-gap over a list of three top results and the user's page, served on loopback: the
// printed rows, the JSON and the workbook hold the same figures.
class TestSerpGapCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (int n = 1; n <= 3; ++n) {
            // Page n says "boots" n times in its body; only the first has it in its title.
            const QByteArray title = n == 1 ? "Boots for winter" : "Winter wear";
            m_server.routeHtml(QStringLiteral("/top%1").arg(n),
                               "<html><head><title>" + title +
                                   "</title></head><body><h1>Wear</h1><p>" +
                                   QByteArray("boots ").repeated(n) + "</p></body></html>");
        }
        m_server.routeHtml(
            QStringLiteral("/mine"),
            "<html><head><title>My shop</title></head><body><p>boots</p></body></html>");
        QVERIFY(m_dir.isValid());
        QFile list(m_dir.filePath(QStringLiteral("results.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        for (int n = 1; n <= 3; ++n)
            list.write(QByteArray::number(n) + ',' +
                       m_server.url(QStringLiteral("/top%1").arg(n)).toUtf8() + '\n');
    }

    void jsonAndWorkbookAgree()
    {
        const QString workbook = m_dir.filePath(QStringLiteral("gap.xlsx"));
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--term"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--results"), m_dir.filePath(QStringLiteral("results.txt")),
                    QStringLiteral("--json"), QStringLiteral("--out"), workbook});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
        QCOMPARE(pages.size(), 5); // header, three top pages, yours
        QCOMPARE(pages.at(4).toArray().at(0).toString(), QStringLiteral("Yours"));
        const QJsonArray terms = json.value(QStringLiteral("terms")).toArray();
        QVERIFY(terms.contains(QJsonArray{QStringLiteral("boots"), QStringLiteral("Title"),
                                          QStringLiteral("1 of 3"), QStringLiteral("0")}));
        QVERIFY(terms.contains(QJsonArray{QStringLiteral("boots"), QStringLiteral("Body"),
                                          QStringLiteral("3 of 3"), QStringLiteral("1")}));

        QString error;
        const QJsonObject book = qm::testing::readWorkbook(workbook, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        QCOMPARE(book.keys(), (QStringList{QStringLiteral("Pages"), QStringLiteral("Summary"),
                                           QStringLiteral("Terms")}));
        for (const auto &[sheet, key] :
             {std::pair{QStringLiteral("Pages"), QStringLiteral("pages")},
              std::pair{QStringLiteral("Terms"), QStringLiteral("terms")},
              std::pair{QStringLiteral("Summary"), QStringLiteral("summary")}}) {
            const QJsonArray rows = book.value(sheet).toArray();
            const QJsonArray printed = json.value(key).toArray();
            QCOMPARE(rows.size(), printed.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const QJsonArray cells = rows.at(i).toArray();
                const QJsonArray expected = printed.at(i).toArray();
                for (qsizetype c = 0; c < expected.size(); ++c)
                    QCOMPARE(cells.at(c).toVariant().toString(), expected.at(c).toString());
            }
        }
    }

    void outMustBeAWorkbook()
    {
        const CliRun run =
            runCli({QStringLiteral("serp-gap"), QStringLiteral("--term"), QStringLiteral("boots"),
                    QStringLiteral("--page"), m_server.url(QStringLiteral("/mine")),
                    QStringLiteral("--results"), m_dir.filePath(QStringLiteral("results.txt")),
                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("gap.csv"))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--out takes a file ending in .xlsx")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("gap.csv"))));
    }

private:
    qm::testing::LoopbackServer m_server;
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSerpGapCommand)
#include "test_serpgapcommand.moc"
