/*
 * Checks csvRecord cell by cell, both for its quoting and for its guard against text a spreadsheet
 * would run as a formula. It then checks the exact bytes saveCsv writes and how it fails. The save
 * tests use temporary folders and inspect SaveResult's kind and errorText.
 */
#include "store/csvwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;
using qm::store::SaveResult;

class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("record");
        QTest::newRow("plain") << QStringList{u"a"_qs, u"b c"_qs} << u"a,b c"_qs;
        // Null strings produce nothing between the commas, so the blank cells remain as positions.
        QTest::newRow("empty cells") << QStringList{QString(), u"x"_qs, QString()} << u",x,"_qs;
        // Quoting is triggered by a comma, a quote, a line break, or blanks at either end. Any
        // quote inside is doubled.
        QTest::newRow("comma") << QStringList{u"a,b"_qs} << u"\"a,b\""_qs;
        QTest::newRow("quote doubled") << QStringList{u"say \"hi\""_qs} << u"\"say \"\"hi\"\"\""_qs;
        QTest::newRow("line break") << QStringList{u"one\ntwo"_qs} << u"\"one\ntwo\""_qs;
        QTest::newRow("blanks at the ends") << QStringList{u" pad "_qs} << u"\" pad \""_qs;
        // A text a spreadsheet program would run as a formula is shown as text.
        QTest::newRow("equals") << QStringList{u"=1+2"_qs} << u"'=1+2"_qs;
        QTest::newRow("plus") << QStringList{u"+A1"_qs} << u"'+A1"_qs;
        QTest::newRow("minus") << QStringList{u"-A1"_qs} << u"'-A1"_qs;
        QTest::newRow("at") << QStringList{u"@cmd"_qs} << u"'@cmd"_qs;
        QTest::newRow("tab") << QStringList{u"\t=1"_qs} << u"'\t=1"_qs;
        // The apostrophe guard is applied first. The carriage return then forces quoting, so the
        // apostrophe ends up inside the quotes.
        QTest::newRow("carriage return") << QStringList{u"\r=1"_qs} << u"\"'\r=1\""_qs;
        // The same order applies here: guard first, then quoting because of the comma.
        QTest::newRow("formula with comma") << QStringList{u"=SUM(1,2)"_qs} << u"\"'=SUM(1,2)\""_qs;
        // Plain signed numbers are left unguarded, so "-1" and "+2.5" keep their value in a
        // spreadsheet.
        QTest::newRow("negative number") << QStringList{u"-1"_qs, u"+2.5"_qs} << u"-1,+2.5"_qs;
        // Only the first character is checked, so a sign later in the cell changes nothing.
        QTest::newRow("sign inside") << QStringList{u"a=b"_qs, u"x-1"_qs} << u"a=b,x-1"_qs;
    }
    void records()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, record);
        QCOMPARE(csvRecord(cells), record);
    }

    void writesUtf8Records()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rows.csv"_qs);
        const SaveResult saved = saveCsv(
            path, QList<QStringList>{{u"Name"_qs, u"Content"_qs}, {u"Title"_qs, u"Café — ok"_qs}});
        QVERIFY2(saved, qPrintable(saved.errorText()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Records are joined by CRLF, the last one ends with CRLF too, and the text is UTF-8 with
        // no byte-order mark before it.
        QCOMPARE(file.readAll(), u"Name,Content\r\nTitle,Café — ok\r\n"_qs.toUtf8());
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rows.csv"_qs);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // With read and execute only, the old file stays readable but nothing in the folder can be
        // created or replaced.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const SaveResult saved = saveCsv(path, QList<QStringList>{{u"new"_qs}});
        // Write access is restored before any check, so a failing QVERIFY cannot leave a folder
        // that QTemporaryDir cannot remove.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(saved.kind(), SaveError::Destination);
        // The error text names the path that was refused.
        QVERIFY(saved.errorText().contains(path));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void missingFolderIsNamed()
    {
        QTemporaryDir dir;
        const SaveResult saved =
            saveCsv(dir.filePath(u"no/such/rows.csv"_qs), QList<QStringList>{{u"x"_qs}});
        QVERIFY(!saved);
        QCOMPARE(saved.kind(), SaveError::Destination);
        QVERIFY(!saved.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "test_csvwriter.moc"
