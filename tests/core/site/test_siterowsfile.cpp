/*
 * Checks that saveSiteRows writes rows a page controls so that no cell can act as a formula, and
 * that a failing source leaves an existing file untouched. A CSV save is compared byte for byte
 * with the expected text. An xlsx save is read back with readWorkbookCells, and each cell is
 * checked to be text equal to siteRowCells of its row. The failing-source test runs once with a
 * .csv path and once with a .xlsx path.
 */
#include "site/siterowsfile.h"
#include "support/workbookreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::site::SiteRow;
using qm::site::SiteRows;
using qm::store::SaveError;

namespace {

// Texts a hostile page can put in its tags, each a formula if a spreadsheet read it as one.
const SiteRows kHostileRows{
    SiteRow::separator(u"Level 2"_s),
    {u"title"_s, u"=HYPERLINK(\"http://evil.test\",\"x\")"_s, u"http://site.test/a"_s},
    {u"description"_s, u"+cmd|' /C calc'!A0"_s, u"http://site.test/a"_s},
    {u"keywords"_s, u"-2+3"_s, u"http://site.test/a"_s},
    {u"author"_s, u"@SUM(1,1)"_s, u"http://site.test/a"_s},
    {u"robots"_s, u"\t=1"_s, u"http://site.test/a"_s},
    {u"generator"_s, u"\r=1"_s, u"http://site.test/a"_s},
    {u"rating"_s, u"-1"_s, u"http://site.test/a"_s},
    {u"plain"_s, u"a - b = c"_s, u"=http://site.test/b"_s},
};

// A file that cannot be opened reads as empty, so a missing file fails the byte comparison instead
// of aborting the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSiteRowsFile : public QObject
{
    Q_OBJECT

private slots:
    void csvCellsFromPagesAreInert()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.csv"_s);
        const auto saved = qm::site::saveSiteRows(path, kHostileRows);
        QVERIFY2(saved, qPrintable(saved.errorText()));
        // Each line ends in CRLF under a Name,Content,Url heading, and the separator puts its text
        // in Content with an empty Name and Url. A cell starting with =, +, -, @, a tab or a
        // carriage return gets a leading apostrophe, even in the Url column. A -1, or a sign
        // inside the text, stays as it is. Cells holding a comma, a quote or a carriage return are
        // quoted, with inner quotes doubled.
        const QByteArray expected = u"Name,Content,Url\r\n"
                                    u",Level 2,\r\n"
                                    u"title,\"'=HYPERLINK(\"\"http://evil.test\"\",\"\"x\"\")\","
                                    u"http://site.test/a\r\n"
                                    u"description,'+cmd|' /C calc'!A0,http://site.test/a\r\n"
                                    u"keywords,'-2+3,http://site.test/a\r\n"
                                    u"author,\"'@SUM(1,1)\",http://site.test/a\r\n"
                                    u"robots,'\t=1,http://site.test/a\r\n"
                                    u"generator,\"'\r=1\",http://site.test/a\r\n"
                                    u"rating,-1,http://site.test/a\r\n"
                                    u"plain,a - b = c,'=http://site.test/b\r\n"_s.toUtf8();
        QCOMPARE(readFile(path), expected);
    }

    void workbookCellsStayTextExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.xlsx"_s);
        const auto saved = qm::site::saveSiteRows(path, kHostileRows);
        QVERIFY2(saved, qPrintable(saved.errorText()));
        const QList<QList<qm::testing::StoredCell>> cells = qm::testing::readWorkbookCells(path);
        // No heading row in a workbook: the rows as they are.
        QCOMPARE(cells.size(), kHostileRows.size());
        // Starting at 1 leaves the separator row at index 0 out of the cell check.
        for (int row = 1; row < kHostileRows.size(); ++row) {
            const QStringList texts = qm::site::siteRowCells(kHostileRows.at(row));
            for (int column = 0; column < texts.size(); ++column) {
                // value gives a default cell rather than reading past the end of a short row.
                const qm::testing::StoredCell &cell = cells.at(row).value(column);
                // A cell stored as a number, as -1 or -2+3 could be, fails and prints the text it
                // should have held.
                QVERIFY2(!cell.number, qPrintable(texts.at(column)));
                // The format writes a carriage return as the escape "_x000D_", which this
                // reader leaves as it is.
                QCOMPARE(cell.value.toString().replace(u"_x000D_"_s, u"\r"_s), texts.at(column));
            }
        }
    }

    // A stored run read from its store: a source that fails part way saves nothing.
    void aFailingSourceLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << u"rows.csv"_s;
        QTest::newRow("workbook") << u"rows.xlsx"_s;
    }
    // The source delivers one row and then returns false, so the save must fail with
    // SaveError::Source even after a row was handed over.
    void aFailingSourceLeavesTheOldFile()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const qm::site::SiteRowSource failing = [](const auto &visit) {
            visit(SiteRow{u"title"_s, u"x"_s, u"http://site.test/"_s});
            return false;
        };
        const auto saved = qm::site::saveSiteRows(path, failing);
        QVERIFY(!saved);
        QCOMPARE(saved.kind(), SaveError::Source);
        QCOMPARE(readFile(path), QByteArray("old"));
        // Listing hidden files too shows that no temporary or partial file is left beside the old
        // one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSiteRowsFile)
#include "test_siterowsfile.moc"
