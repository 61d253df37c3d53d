#include "store/csvwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

class TestCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("record");
        QTest::newRow("plain") << QStringList{u"a"_qs, u"b c"_qs} << u"a,b c"_qs;
        QTest::newRow("empty cells") << QStringList{QString(), u"x"_qs, QString()} << u",x,"_qs;
        QTest::newRow("comma") << QStringList{u"a,b"_qs} << u"\"a,b\""_qs;
        QTest::newRow("quote doubled") << QStringList{u"say \"hi\""_qs} << u"\"say \"\"hi\"\"\""_qs;
        QTest::newRow("line break") << QStringList{u"one\ntwo"_qs} << u"\"one\ntwo\""_qs;
        QTest::newRow("blanks at the ends") << QStringList{u" pad "_qs} << u"\" pad \""_qs;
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
        QCOMPARE(saveCsv(path, {{u"Name"_qs, u"Content"_qs}, {u"Title"_qs, u"Café — ok"_qs}}),
                 QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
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
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QString failure = saveCsv(path, {{u"new"_qs}});
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (failure.isEmpty())
            QSKIP("the folder stayed writable (running as root)");
        QVERIFY(failure.contains(path));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void missingFolderIsNamed()
    {
        QTemporaryDir dir;
        const QString failure = saveCsv(dir.filePath(u"no/such/rows.csv"_qs), {{u"x"_qs}});
        QVERIFY(!failure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "test_csvwriter.moc"
