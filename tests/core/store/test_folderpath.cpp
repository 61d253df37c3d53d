/*
 * Tests two folder helpers on a fresh temporary folder per row. folderExists checks whether a path
 * is an existing folder and, when asked, creates it with its parents. createFolderPath builds a
 * nested path. "@" in the tables is replaced by the temporary folder's path, and results are
 * checked against the file system afterwards.
 */
#include "store/folderpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

class TestFolderPath : public QObject
{
    Q_OBJECT

private slots:
    void testsAndCreatesFolders_data();
    void testsAndCreatesFolders();
    void createsFolderPaths_data();
    void createsFolderPaths();
};

// Paths are relative to a temporary folder holding "present/" and the file "file.txt";
// "@" stands for that folder.
void TestFolderPath::testsAndCreatesFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("madeFolder"); // a folder that must exist afterwards, or empty
    QTest::addColumn<QString>("notMade");    // a folder that must not exist afterwards, or empty

    QTest::newRow("existing folder") << u"@/present"_qs << false << true << QString() << QString();
    // Blanks around the path and a final separator are ignored.
    QTest::newRow("existing folder in blanks with separator")
        << u"  @/present/ "_qs << false << true << QString() << QString();
    // Without create, the check makes nothing, not even the first missing level.
    QTest::newRow("missing folder, not created")
        << u"@/a/b"_qs << false << false << QString() << u"@/a"_qs;
    QTest::newRow("missing folder created with parents")
        << u"@/a/b/c/"_qs << true << true << u"@/a/b/c"_qs << QString();
    QTest::newRow("a file is not a folder")
        << u"@/file.txt"_qs << false << false << QString() << QString();
    // When a file stands in the way, the creation fails and leaves no folder.
    QTest::newRow("a file in the way of the new folder")
        << u"@/file.txt/sub"_qs << true << false << QString() << u"@/file.txt/sub"_qs;
    // A blank path fails even when creation is asked for.
    QTest::newRow("blank path") << u"   "_qs << true << false << QString() << QString();
    QTest::newRow("a line break is no blank: another folder's name")
        << u"@/present\n"_qs << false << false << QString() << QString();
}

void TestFolderPath::testsAndCreatesFolders()
{
    QFETCH(QString, path);
    QFETCH(bool, create);
    QFETCH(bool, result);
    QFETCH(QString, madeFolder);
    QFETCH(QString, notMade);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"present"_qs));
    QFile file(dir.filePath(u"file.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The text is taken by value, so replace works on a copy and the fetched row values stay
    // unchanged.
    const auto resolve = [&](QString text) {
        return text.replace(u'@', dir.path());
    };

    QCOMPARE(folderExists(resolve(path), create), result);
    if (!madeFolder.isEmpty())
        QVERIFY(QFileInfo(resolve(madeFolder)).isDir());
    // Checks that nothing was created on the way, not only that the call returned false.
    if (!notMade.isEmpty())
        QVERIFY(!QFileInfo::exists(resolve(notMade)));
}

void TestFolderPath::createsFolderPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("folder"); // made (result true) or not there (result false)

    QTest::newRow("nested new folders") << u"@/x/y/z"_qs << true << u"@/x/y/z"_qs;
    QTest::newRow("one final separator") << u"@/x/"_qs << true << u"@/x"_qs;
    QTest::newRow("existing folder") << u"@"_qs << true << u"@"_qs;
    // A relative name without a separator fails and makes no folder.
    QTest::newRow("no separator has no parts") << u"loose-name"_qs << false << u"loose-name"_qs;
    QTest::newRow("under a file") << u"@/file.txt/x"_qs << false << u"@/file.txt/x"_qs;
}

void TestFolderPath::createsFolderPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, result);
    QFETCH(QString, folder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Making the temporary folder current means a relative name like "loose-name" resolves inside
    // it, so the check below looks where a stray folder would appear.
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile file(dir.filePath(u"file.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const auto resolve = [&](QString text) {
        return text.replace(u'@', dir.path());
    };

    QCOMPARE(createFolderPath(resolve(path)), result);
    QCOMPARE(QFileInfo(resolve(folder)).isDir(), result);
}

// No application object is created, which is enough for these file-system helpers.
QTEST_APPLESS_MAIN(TestFolderPath)
#include "test_folderpath.moc"
