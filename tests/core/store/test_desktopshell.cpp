/*
 * Tests DesktopShell::openWithShell by pointing it at a shell-script opener that logs its working
 * folder and arguments to a record file. openWebTarget's filter is checked with RecordingShell,
 * which only records requests. In the tables, "@" stands for the temporary folder. Return codes
 * are compared with the kShell constants, and the tests treat values above 32 as success and 32 or
 * below as refusal. Records are polled because the started program runs apart from the test.
 */
#include "store/desktopshell.h"
#include "store/recordingshell.h"
#include "store/webtarget.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

namespace {

// A small program that appends its working folder and arguments to `record`, then "--".
QString writeRecorder(const QTemporaryDir &dir, const QString &name, const QString &record)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The script writes its working folder and then each argument on its own line, followed by a
    // "--" line that marks the record as complete.
    file.write("#!/bin/sh\nout=$(pwd; printf '%s\\n' \"$@\")\nprintf '%s\\n--\\n' \"$out\" >> \"" +
               record.toUtf8() + "\"\n");
    file.close();
    // The execute bits let DesktopShell start the script as a program.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

// The lines of the first complete record.
QStringList waitForRecord(const QString &record)
{
    QByteArray text;
    // Polls for up to 30 seconds until the file ends with "--\n", meaning at least one full record
    // has been written.
    const bool complete = QTest::qWaitFor(
        [&] {
            QFile file(record);
            text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return text.endsWith("--\n");
        },
        30000);
    if (!complete)
        return {u"(nothing was started)"_qs};
    // Skipping empty parts and removing the markers leaves the working folder followed by the
    // arguments.
    QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    lines.removeAll(u"--"_qs);
    return lines;
}

} // namespace

class TestDesktopShell : public QObject
{
    Q_OBJECT

private slots:
    void refusesMissingTargets_data();
    void refusesMissingTargets();
    void handsTargetsToTheOpener_data();
    void handsTargetsToTheOpener();
    void startsAProgramDirectly();
    void opensOnlyWebTargetsFromPages_data();
    void opensOnlyWebTargetsFromPages();
};

void TestDesktopShell::refusesMissingTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("code");

    // A missing last part gives kShellFileNotFound, a missing folder on the way gives
    // kShellPathNotFound, and an empty target counts as a missing file.
    QTest::newRow("missing file") << u"@/missing.txt"_qs << kShellFileNotFound;
    QTest::newRow("missing folder on the way") << u"@/no/such/lumbra"_qs << kShellPathNotFound;
    QTest::newRow("missing file URL") << u"file://@/missing.txt"_qs << kShellFileNotFound;
    QTest::newRow("empty target") << QString() << kShellFileNotFound;
}

void TestDesktopShell::refusesMissingTargets()
{
    QFETCH(QString, target);
    QFETCH(int, code);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.filePath(u"record"_qs);
    DesktopShell shell(writeRecorder(dir, u"opener"_qs, record));
    // replace changes the fetched copy, turning "@" into the temporary folder's path.
    const int result = shell.openWithShell(target.replace(u'@', dir.path()), kShowNormal);
    QCOMPARE(result, code);
    QVERIFY(result <= 32);
    // Nothing was handed on: the opener's record holds only the target opened after it.
    QCOMPARE(shell.openWithShell(dir.path(), kShowNormal), kShellSuccess);
    // The only record is the opener started from the test's current folder with the folder as its
    // single argument, so the refused target never reached it.
    QCOMPARE(waitForRecord(record), (QStringList{QDir::currentPath(), dir.path()}));
}

void TestDesktopShell::handsTargetsToTheOpener_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("handedOn");

    QTest::newRow("web address") << u"https://lumbra.example/start?a=1"_qs
                                 << u"https://lumbra.example/start?a=1"_qs;
    QTest::newRow("mail address") << u"mailto:help@quillomat.example"_qs
                                  << u"mailto:help@quillomat.example"_qs;
    QTest::newRow("folder") << u"@/in"_qs << u"@/in"_qs;
    QTest::newRow("document") << u"@/in/Keywords.txt"_qs << u"@/in/Keywords.txt"_qs;
    // A file URL is turned into a plain local path before it is handed on.
    QTest::newRow("file URL becomes a path")
        << u"file://@/in/Keywords.txt"_qs << u"@/in/Keywords.txt"_qs;
}

void TestDesktopShell::handsTargetsToTheOpener()
{
    QFETCH(QString, target);
    QFETCH(QString, handedOn);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"in"_qs));
    QFile document(dir.filePath(u"in/Keywords.txt"_qs));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.close();
    const QString record = dir.filePath(u"record"_qs);
    DesktopShell shell(writeRecorder(dir, u"opener"_qs, record));

    // Document, folder and address targets all go to the opener rather than being started.
    QVERIFY(shell.openWithShell(target.replace(u'@', dir.path()), kShowNoActivate) > 32);
    QCOMPARE(waitForRecord(record).value(1), handedOn.replace(u'@', dir.path()));
}

void TestDesktopShell::startsAProgramDirectly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString record = dir.filePath(u"record"_qs);
    const QString program = writeRecorder(dir, u"lumbra"_qs, record);
    // The opener path does not exist, so success here shows that an executable is started itself,
    // not handed to the opener.
    DesktopShell shell(dir.filePath(u"no-opener-here"_qs));

    QCOMPARE(shell.openWithShell(program, kShowNormal), kShellSuccess);
    // Started in its own folder, without arguments.
    QCOMPARE(waitForRecord(record), QStringList{dir.path()});
}

void TestDesktopShell::opensOnlyWebTargetsFromPages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("safe");

    QTest::newRow("http") << u"http://example.com/a"_qs << true;
    // Surrounding blanks are ignored and the scheme matches in any letter case.
    QTest::newRow("https in capitals and blanks") << u" HTTPS://example.com "_qs << true;
    QTest::newRow("mailto") << u"mailto:someone@example.com"_qs << true;
    QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
    QTest::newRow("plain path") << u"/usr/bin/xterm"_qs << false;
    QTest::newRow("script") << u"javascript:alert(1)"_qs << false;
    QTest::newRow("ftp") << u"ftp://example.com/x"_qs << false;
    // An http address needs a host, and a mailto needs a recipient.
    QTest::newRow("http without host") << u"http:///x"_qs << false;
    QTest::newRow("empty mailto") << u"mailto:"_qs << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDesktopShell::opensOnlyWebTargetsFromPages()
{
    QFETCH(QString, target);
    QFETCH(bool, safe);

    QCOMPARE(isSafeWebTarget(target), safe);
    RecordingShell shell;
    // The filter runs before the shell, so refused targets never produce a request.
    const int code = openWebTarget(shell, target, kShowNoActivate);
    if (safe) {
        QCOMPARE(code, kShellSuccess);
        // A safe target yields exactly one OpenWithShell request with the trimmed text, the given
        // show flag and no fourth value.
        QCOMPARE(shell.requests(), (QList<RecordingShell::Request>{
                                       {RecordingShell::Request::Kind::OpenWithShell,
                                        target.trimmed(), kShowNoActivate, std::nullopt}}));
    } else {
        // A refusal is reported as kShellAccessDenied.
        QCOMPARE(code, kShellAccessDenied);
        QVERIFY(shell.requests().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestDesktopShell)
#include "test_desktopshell.moc"
