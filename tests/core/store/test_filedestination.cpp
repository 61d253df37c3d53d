// Where a save may go: an existing, writable folder, and no file that is marked read-only,
// checked by the system's answer and by the file's own write bits (so the rule holds for
// root too). Saves that would rename over such a file refuse and leave it as it was.
#include "harvest/harvestexport.h"
#include "store/filedestination.h"
#include "store/workbookwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::store::checkDestination;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFileDestination : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(u"plain.txt"_s), "old");
        writeFile(m_dir.filePath(u"locked.xlsx"_s), "old");
        QFile::setPermissions(m_dir.filePath(u"locked.xlsx"_s),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(QDir(m_dir.path()).mkpath(u"locked-folder"_s));
        QFile::setPermissions(m_dir.filePath(u"locked-folder"_s),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                  QFile::ExeOther);
    }
    void cleanup()
    {
        QFile::setPermissions(m_dir.filePath(u"locked-folder"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_dir.filePath(u"locked.xlsx"_s),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    void destinations_data()
    {
        using Error = qm::store::DestinationError;
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");        // -1: the save may go there
        QTest::addColumn<QString>("problem"); // empty: the save may go there
        QTest::newRow("new file") << u"new.xlsx"_s << -1 << QString();
        QTest::newRow("existing writable file") << u"plain.txt"_s << -1 << QString();
        QTest::newRow("missing folder")
            << u"nowhere/new.xlsx"_s << int(Error::FolderMissing) << u"its folder does not exist"_s;
        QTest::newRow("folder is a file") << u"plain.txt/new.xlsx"_s << int(Error::FolderNotAFolder)
                                          << u"its folder is not a folder"_s;
        QTest::newRow("read-only folder")
            << u"locked-folder/new.xlsx"_s << int(Error::FolderReadOnly)
            << u"its folder cannot be written"_s;
        QTest::newRow("read-only file")
            << u"locked.xlsx"_s << int(Error::ReadOnly) << u"it is read-only"_s;
        QTest::newRow("a folder") << u"locked-folder"_s << int(Error::IsAFolder)
                                  << u"it is a folder"_s;
        QTest::newRow("no name") << u" "_s << int(Error::NoFileName) << u"no file name given"_s;
    }
    void destinations()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, problem);
        // A blank name is given as it stands, not inside the test folder.
        const auto checked =
            checkDestination(name.trimmed().isEmpty() ? name : m_dir.filePath(name));
        QCOMPARE(checked.ok() ? -1 : int(checked.kind()), kind);
        QCOMPARE(checked.errorText(), problem);
    }

    void savesLeaveReadOnlyFilesAlone()
    {
        const QString locked = m_dir.filePath(u"locked.xlsx"_s);
        const auto saved = qm::store::saveListAsWorkbook(locked, {{u"a"_s, u"b"_s}}, 2);
        QVERIFY(!saved);
        QVERIFY2(saved.errorText().contains(locked + u": it is read-only"_s),
                 qPrintable(saved.errorText()));
        QCOMPARE(readFile(locked), QByteArray("old"));
        QVERIFY(!qm::harvest::writeExportFile(locked, u"new text"_s));
        QCOMPARE(readFile(locked), QByteArray("old"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileDestination)
#include "test_filedestination.moc"
