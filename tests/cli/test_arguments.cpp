// The numeric option rule and the command line refusals shared by every command.
#include "cli/arguments.h"
#include "support/clirunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::cli::NumberRange;
using qm::cli::readWholeNumber;
using qm::testing::CliRun;
using qm::testing::runCli;

// Calls readWholeNumber directly, and runs the command-line program through runCli to check
// refusals and help output.
class TestArguments : public QObject
{
    Q_OBJECT

private slots:
    // Ranges are inclusive at both ends, as rows "lowest" and "highest" show for 1 to 32. Only
    // plain ASCII digits are accepted, with leading zeros allowed: "007" gives 7. Signs, blanks,
    // fractions, suffixes, empty text, non-ASCII digits and values past 64 bits are all refused.
    void wholeNumberRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("expected"); // -1: refused
        QTest::newRow("inside") << u"4"_s << 1LL << 32LL << 4LL;
        QTest::newRow("lowest") << u"1"_s << 1LL << 32LL << 1LL;
        QTest::newRow("highest") << u"32"_s << 1LL << 32LL << 32LL;
        QTest::newRow("below") << u"0"_s << 1LL << 32LL << -1LL;
        QTest::newRow("above") << u"33"_s << 1LL << 32LL << -1LL;
        QTest::newRow("leading zeros") << u"007"_s << 1LL << 32LL << 7LL;
        QTest::newRow("huge") << u"2000000000"_s << 1LL << 32LL << -1LL;
        QTest::newRow("past 64 bits") << u"99999999999999999999999"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("negative") << u"-5"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("plus sign") << u"+5"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("letters") << u"abc"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("trailing letters") << u"12s"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("fraction") << u"2.5"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("blank") << u" 5"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("empty") << QString() << 0LL << 86400LL << -1LL;
        QTest::newRow("arabic-indic digit") << u"\u0665"_s << 0LL << 86400LL << -1LL;
        QTest::newRow("zero time-out") << u"0"_s << 0LL << 86400LL << 0LL;
        QTest::newRow("a day") << u"86400"_s << 0LL << 86400LL << 86400LL;
    }
    void wholeNumberRule()
    {
        QFETCH(QString, text);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(qint64, expected);
        const auto value = readWholeNumber(text, NumberRange{minimum, maximum});
        // A refusal becomes -1. No row's range includes -1, so -1 cannot be mistaken for an
        // accepted value.
        QCOMPARE(value.value_or(-1), expected);
    }

    // Every command refuses the same way: exit 2 and a line that names the option. None of
    // these gets as far as the network or the browser engine.
    void commandsRefuseBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Port 1 on loopback is not expected to answer, so a row that got past option checking
        // would fail with a different exit code.
        const QString url = u"http://127.0.0.1:1/"_s;
        // Valid serp options; each serp row below appends one bad option to them.
        const QStringList serp{u"serp"_s,  u"--phrase"_s, u"shoes"_s, u"--term"_s,
                               u"shoes"_s, u"--range"_s,  u"0-1"_s};
        QTest::newRow("meta unknown option")
            << QStringList{u"meta"_s, url, u"--bogus"_s} << u"meta: Unknown option 'bogus'"_s;
        QTest::newRow("meta missing value")
            << QStringList{u"meta"_s, url, u"--timeout"_s} << u"meta: Missing value after"_s;
        QTest::newRow("meta time-out past a day")
            << QStringList{u"meta"_s, url, u"--timeout"_s, u"86401"_s}
            << u"meta: --timeout takes a whole number of seconds from 0 to 86400."_s;
        // The text is past the 0 to 86400 range and is refused with the same message as 86401,
        // rather than being converted first.
        QTest::newRow("meta time-out overflowing int")
            << QStringList{u"meta"_s, url, u"--timeout"_s, u"4294968"_s}
            << u"meta: --timeout takes"_s;
        QTest::newRow("site unknown option")
            << QStringList{u"site"_s, url, u"--deep"_s, u"3"_s} << u"site: Unknown option"_s;
        QTest::newRow("site time-out with a unit")
            << QStringList{u"site"_s, url, u"--timeout"_s, u"5s"_s} << u"site: --timeout takes"_s;
        QTest::newRow("site parallel beyond range")
            << QStringList{u"site"_s, url, u"--parallel"_s, u"2000000000"_s}
            << u"site: --parallel takes a whole number from 1 to 32."_s;
        QTest::newRow("elements unknown option")
            << QStringList{u"elements"_s, url, u"--bogus"_s} << u"elements: Unknown option"_s;
        QTest::newRow("elements time-out not a number")
            << QStringList{u"elements"_s, url, u"--timeout"_s, u"abc"_s}
            << u"elements: --timeout takes"_s;
        // Only the message prefix is matched, so this row does not depend on the --max-pages upper
        // bound.
        QTest::newRow("harvest max pages negative")
            << QStringList{u"harvest"_s, url, u"--max-pages"_s, u"-5"_s}
            << u"harvest: --max-pages takes a whole number from 1 to"_s;
        QTest::newRow("harvest max pages letters")
            << QStringList{u"harvest"_s, url, u"--max-pages"_s, u"abc"_s}
            << u"harvest: --max-pages takes"_s;
        QTest::newRow("harvest max pages zero")
            << QStringList{u"harvest"_s, url, u"--max-pages"_s, u"0"_s}
            << u"harvest: --max-pages takes"_s;
        QTest::newRow("harvest parallel zero")
            << QStringList{u"harvest"_s, url, u"--parallel"_s, u"0"_s}
            << u"harvest: --parallel takes"_s;
        QTest::newRow("harvest missing value") << QStringList{u"harvest"_s, url, u"--stats-file"_s}
                                               << u"harvest: Missing value after"_s;
        QTest::newRow("serp parallel of two billion")
            << serp + QStringList{u"--parallel"_s, u"2000000000"_s}
            << u"serp: --parallel takes a whole number from 1 to 32."_s;
        QTest::newRow("serp parallel zero")
            << serp + QStringList{u"--parallel"_s, u"0"_s} << u"serp: --parallel takes"_s;
        QTest::newRow("serp time-out not a number")
            << serp + QStringList{u"--timeout"_s, u"abc"_s} << u"serp: --timeout takes"_s;
        QTest::newRow("serp unknown option")
            << serp + QStringList{u"--pages"_s} << u"serp: Unknown option"_s;
        QTest::newRow("lumbra unknown option")
            << QStringList{u"lumbra"_s, u"--verbose"_s} << u"lumbra: Unknown option"_s;
    }
    // A refusal must print nothing on standard output.
    void commandsRefuseBadOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    // A file that cannot be written is found before the job starts: exit 2, the path named,
    // nothing fetched (the address would fail with exit 1), and the file left as it was.
    void commandsRefuseUnwritableDestinations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        const QString url = u"http://127.0.0.1:1/"_s;
        // Three ways a destination fails: its folder is missing, its "folder" is the plain file
        // made by initTestCase, or it is the read-only file made there.
        const QString missing = m_dir.filePath(u"nowhere/out.xlsx"_s);
        const QString underFile = m_dir.filePath(u"plain.txt/out.xlsx"_s);
        const QString locked = m_dir.filePath(u"locked.xlsx"_s);
        QTest::newRow("site --out in a missing folder")
            << QStringList{u"site"_s, url, u"--out"_s, missing} << missing
            << u"its folder does not exist"_s;
        QTest::newRow("site --out over a read-only file")
            << QStringList{u"site"_s, url, u"--out"_s, locked} << locked << u"it is read-only"_s;
        QTest::newRow("harvest --stats-file under a file")
            << QStringList{u"harvest"_s, url, u"--stats-file"_s, underFile} << underFile
            << u"its folder is not a folder"_s;
        QTest::newRow("harvest --keywords-file over a read-only file")
            << QStringList{u"harvest"_s, url, u"--keywords-file"_s, locked} << locked
            << u"it is read-only"_s;
        QTest::newRow("serp --resultset-file over a read-only file")
            << QStringList{u"serp"_s,  u"--phrase"_s,         u"shoes"_s, u"--term"_s,
                           u"shoes"_s, u"--range"_s,          u"0-1"_s,   u"--engine-base"_s,
                           url,        u"--resultset-file"_s, locked}
            << locked << u"it is read-only"_s;
    }
    void commandsRefuseUnwritableDestinations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 2);
        const QString command = arguments.constFirst();
        QVERIFY2(run.err.contains(command + u": cannot write "_s + path + u": "_s + reason),
                 qPrintable(run.err));
        // Checked after every row, including rows that target other paths, so no command may touch
        // the read-only file.
        QFile locked(m_dir.filePath(u"locked.xlsx"_s));
        QVERIFY(locked.open(QIODevice::ReadOnly));
        QCOMPARE(locked.readAll(), QByteArray("old"));
    }

    // plain.txt is created empty so that a path under it has a parent that is not a folder.
    // locked.xlsx holds "old" and is then made read-only for owner, group and others.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile plain(m_dir.filePath(u"plain.txt"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QFile locked(m_dir.filePath(u"locked.xlsx"_s));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.write("old");
        locked.close();
        QVERIFY(locked.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    void helpNamesTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *command : {"meta", "site", "harvest", "serp", "elements", "lumbra"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void helpNamesTheCommand()
    {
        QFETCH(QString, command);
        const CliRun run = runCli({command, u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        // The space after the command keeps a name that is only a prefix of the real one from
        // passing.
        QVERIFY2(run.out.startsWith(u"Usage: quillomat-cli "_s + command + u' '),
                 qPrintable(run.out));
    }

private:
    // Holds plain.txt and locked.xlsx. Data functions can call filePath on it because it exists
    // from the object's construction.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestArguments)
#include "test_arguments.moc"
