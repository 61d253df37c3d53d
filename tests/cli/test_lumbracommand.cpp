/*
 * Runs the built program as a child process with a temporary folder given as its registry folder
 * through QUILLOMAT_REGISTRY_DIR. It checks what the lumbra command prints for several registry
 * export files, and that the folder gains no files. It also checks that extra arguments are
 * refused and that --version prints the build's version.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one child run; exitCode stays -1 and both outputs stay empty when the process did not
// end normally in time.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runCli(const QStringList &arguments, const QString &registryDir)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLOMAT_REGISTRY_DIR"), registryDir);
    process.setProcessEnvironment(environment);
    // The program path comes from a macro the build defines.
    process.start(QStringLiteral(QUILLOMAT_CLI), arguments);
    // A run that hangs past 60 seconds or crashes yields the default Run, so the exit-code checks
    // fail instead of reading partial output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class TestLumbraCommand : public QObject
{
    Q_OBJECT

private slots:
    void reportsLumbra_data();
    void reportsLumbra();
    void refusesArguments();
    void printsTheVersion();
};

void TestLumbraCommand::reportsLumbra_data()
{
    QTest::addColumn<QByteArray>("hive"); // HKEY_LOCAL_MACHINE.reg, or nothing
    QTest::addColumn<QByteArray>("output");

    // Each export starts with the registry editor header and a blank line; one row uses CRLF
    // endings and the others bare LF, so both are read.
    const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const QByteArray notDetected = "Lumbra was not detected on your system. What is Lumbra?\n\n";
    QTest::newRow("no registry file") << QByteArray() << notDetected;
    // Escaped quotes in a value come out unescaped, and the project folder is printed with
    // _default/in/ appended.
    QTest::newRow("Lumbra's key written by hand")
        << header + "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\r\n"
                    "\"Installed\"=dword:00000001\r\n"
                    "\"CurVer\"=\"2.4\"\r\n"
                    "\"InstallDir\"=\"/opt/lumbra/\"\r\n"
                    "\"ProjectDir\"=\"/srv/Lumbra \\\"Projects\\\"/\"\r\n"
        << QByteArray("Lumbra Version 2.4 was detected on your system ! \n"
                      "/srv/Lumbra \"Projects\"/_default/in/\n");
    // Installed given as the string "1" still counts as installed; with no CurVer the version slot
    // is empty, which leaves two spaces in the line.
    QTest::newRow("installed without a version")
        << header + "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\n\"Installed\"=\"1\"\n"
                    "\"ProjectDir\"=\"/p/\"\n"
        << QByteArray("Lumbra Version  was detected on your system ! \n/p/_default/in/\n");
    // A key that is present but has Installed "0" is reported as not detected.
    QTest::newRow("registered but not installed")
        << header + "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\n\"Installed\"=\"0\"\n"
                    "\"ProjectDir\"=\"/p/\"\n"
        << notDetected;
    // A sibling key under the same parent is not taken for the detected one.
    QTest::newRow("only our own key")
        << header + "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat]\n"
                    "\"Installed\"=\"1\"\n"
        << notDetected;
}

void TestLumbraCommand::reportsLumbra()
{
    QFETCH(QByteArray, hive);
    QFETCH(QByteArray, output);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString hivePath = dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.reg"));
    // A null hive means no file is written at all, as opposed to an empty file.
    if (!hive.isNull()) {
        QFile file(hivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hive);
    }
    const Run run = runCli({QStringLiteral("lumbra")}, dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output);
    // Only read: nothing is written or created in the registry folder.
    const QStringList expectedFiles =
        hive.isNull() ? QStringList{} : QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")};
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), expectedFiles);
}

void TestLumbraCommand::refusesArguments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runCli({QStringLiteral("lumbra"), QStringLiteral("extra")}, dir.path());
    // A usage error exits 2 and leaves stdout empty.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.contains("takes no arguments"));
}

void TestLumbraCommand::printsTheVersion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runCli({QStringLiteral("--version")}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The project's version as the build declares it: major.minor.revision.
    QCOMPARE(run.out, QByteArray(PROJECT_VERSION "\n"));
}

QTEST_GUILESS_MAIN(TestLumbraCommand)
#include "test_lumbracommand.moc"
