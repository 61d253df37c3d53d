/*
 * Checks where the program keeps user files and where it finds its own data. chooseUserFilesFolder
 * is the pure decision, made from a program folder, a writability flag and a documents folder.
 * userFilesFolderFor probes the real file system and creates the documents folder when it falls
 * back to it. programDataFolderFor prefers a data folder beside the executable over an installed
 * place relative to it. Each file-system case builds its layout in a fresh temporary folder.
 */
#include "store/programinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace qm::store;

class TestProgramInfo : public QObject
{
    Q_OBJECT

private slots:
    void choosesWhereUserFilesGo_data();
    void choosesWhereUserFilesGo();
    void unusableProgramFolderMovesFilesToDocuments_data();
    void unusableProgramFolderMovesFilesToDocuments();
    void readOnlyProgramFolderMovesFilesToDocuments();
    void findsProgramData_data();
    void findsProgramData();
};

// In these rows a writable program folder, including the root, comes back exactly as given, while
// a documents path gains a trailing separator only if it lacks one.
void TestProgramInfo::choosesWhereUserFilesGo_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a writable build folder keeps the files")
        << u"/home/ana/quillomat/build/bin/"_qs << true << u"/home/ana/Documents"_qs
        << u"/home/ana/quillomat/build/bin/"_qs;
    QTest::newRow("an installed program's folder gives way to the documents")
        << u"/usr/bin/"_qs << false << u"/home/ana/Documents"_qs << u"/home/ana/Documents/"_qs;
    QTest::newRow("the documents folder ends with one separator")
        << u"/usr/bin/"_qs << false << u"/home/ana/Documents/"_qs << u"/home/ana/Documents/"_qs;
    QTest::newRow("a root program folder keeps its one separator")
        << u"/"_qs << true << u"/home/ana/Documents"_qs << u"/"_qs;
}

void TestProgramInfo::choosesWhereUserFilesGo()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, writable);
    QFETCH(QString, documents);
    QFETCH(QString, expected);
    QCOMPARE(chooseUserFilesFolder(programFolder, writable, documents), expected);
}

// Folders that cannot be written even by the superuser, who runs these tests in CI: "@" is a
// temporary folder holding the file "file".
void TestProgramInfo::unusableProgramFolderMovesFilesToDocuments_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("keeps");

    QTest::newRow("writable folder") << u"@/bin/"_qs << true;
    QTest::newRow("a file is not a folder") << u"@/file/"_qs << false;
    QTest::newRow("a folder under a file") << u"@/file/bin/"_qs << false;
    QTest::newRow("missing folder") << u"@/gone/"_qs << false;
}

// The temporary folder holds a real bin folder and a plain file, so the rows can name a file, a
// path through a file and a missing path where a folder is expected.
void TestProgramInfo::unusableProgramFolderMovesFilesToDocuments()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, keeps);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"bin"_qs));
    QFile file(dir.filePath(u"file"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Rows are written with @ and made concrete only here, because the temporary folder's path is
    // known only at run time.
    programFolder.replace(u'@', dir.path());
    const QString documents = dir.filePath(u"home/Documents"_qs);

    const QString chosen = userFilesFolderFor(programFolder, documents);

    // A kept folder comes back unchanged; otherwise the documents path comes back with one
    // trailing separator.
    QCOMPARE(chosen, keeps ? programFolder : documents + u'/');
    // The documents folder is made only when it is used.
    QCOMPARE(QFileInfo(documents).isDir(), !keeps);
}

// Read-only permission is the one unwritable case that the superuser ignores, so this case runs
// only for an ordinary user.
void TestProgramInfo::readOnlyProgramFolderMovesFilesToDocuments()
{
    if (geteuid() == 0)
        QSKIP("The superuser writes into folders without write permission");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(u"bin"_qs);
    QVERIFY(QDir().mkdir(bin));
    QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
    const QString documents = dir.filePath(u"Documents"_qs);

    const QString chosen = userFilesFolderFor(bin, documents);
    // Write permission is restored before the checks, so the temporary folder can still be removed
    // even when a comparison fails and returns early.
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(chosen, documents + u'/');
    QVERIFY(QFileInfo(documents).isDir());
}

// "@" is a temporary folder standing for an installed tree (bin/, share/quillomat/images/) or
// a build folder (bin/images/).
void TestProgramInfo::findsProgramData_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");

    // Each row lists the folders that exist under @: a build-tree folder beside bin wins, then the
    // installed place, and with neither present the installed place is returned anyway.
    QTest::newRow("beside the executable in a build")
        << QStringList{u"bin/images"_qs} << u"@/bin/images/"_qs;
    QTest::newRow("the installed data folder")
        << QStringList{u"bin"_qs, u"share/quillomat/images"_qs} << u"@/share/quillomat/images/"_qs;
    QTest::newRow("a build folder wins over an installed one")
        << QStringList{u"bin/images"_qs, u"share/quillomat/images"_qs} << u"@/bin/images/"_qs;
    QTest::newRow("neither: the installed place, where a missing picture stays empty")
        << QStringList{u"bin"_qs} << u"@/share/quillomat/images/"_qs;
}

void TestProgramInfo::findsProgramData()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &folder : folders)
        QVERIFY(QDir(dir.path()).mkpath(folder));

    // The executable folder ends with a separator, and the relative data path climbs out of bin to
    // a sibling folder, so both candidates resolve inside the temporary tree.
    const QString found =
        programDataFolderFor(dir.filePath(u"bin/"_qs), u"../share/quillomat"_qs, u"images"_qs);
    // replace changes the fetched copy in place, giving the concrete expected path.
    QCOMPARE(found, expected.replace(u'@', dir.path()));
}

QTEST_GUILESS_MAIN(TestProgramInfo)
#include "test_programinfo.moc"
