/*
 * Checks RegistryStore, which keeps each hive as an export-format text file in one folder. Its
 * writeValue, createKey, readValue and keyExists take key paths without the hive prefix that the
 * file shows. init gives every test a fresh temporary folder. The cases cover turning written
 * values into text or 32-bit numbers under a number locale, reading hand-written files,
 * case-insensitive key tests, parent creation, skipping needless rewrites and copying aside files
 * that do not parse. They also cover refusing names that would break the format, failing without
 * effect, two processes writing at once and where the files live.
 */
#include "store/registrystore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

namespace {

// Hand-written hive files in these tests start with this header and a blank line so that they
// parse.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
// The local-machine key used by the write tests; the store adds the hive prefix when it writes the
// section.
const QString kKey = QStringLiteral("Software\\Vandrel\\Quillomat");

// Returns empty bytes when the file cannot be opened, so to the checks a missing file and an empty
// one look alike.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if every byte was written; it lays down hand-made hive files before a store reads
// them.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists only files, sorted by name, so a stray copy or a temporary file left beside a hive makes
// the comparison fail.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A variant compared by type and value, so 12 and "12" differ.
QString describe(const QVariant &value)
{
    // Type name and text are joined, so a qint32 12 prints as int:12 while the text 12 prints as
    // QString:12.
    return QString::fromLatin1(value.typeName()) + u':' + value.toString();
}

} // namespace

class TestRegistryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTextOrNumber_data();
    void writesTextOrNumber();
    void readsHandWrittenValues_data();
    void readsHandWrittenValues();
    void testsKeys_data();
    void testsKeys();
    void createsParents();
    void leavesAnUnchangedFileAlone();
    void keepsACopyOfAFileThatDoesNotParse_data();
    void keepsACopyOfAFileThatDoesNotParse();
    void refusesWhatWouldTearTheFile_data();
    void refusesWhatWouldTearTheFile();
    void failsSilentlyWhereItCannotWrite();
    void twoProgramsShareAHive();
    void findsItsFiles_data();
    void findsItsFiles();

private:
    // Held by unique_ptr so init can replace the folder before each test; replacing it removes the
    // previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test function and every data row, so hive files never carry over from one case
// to the next.
void TestRegistryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Text that still reads as a number after trimming spaces, under the store's number locale, is
// stored as a dword. Halves round to the even neighbour. Values that do not fit 32 bits, are not
// finite, or do not parse under the locale stay text. Tabs are not trimmed.
void TestRegistryStore::writesTextOrNumber_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("readBack");
    QTest::addColumn<QByteArray>("fileLine");

    const QString en = QStringLiteral("en_US");
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("text trimmed of spaces")
        << QVariant(u" abc "_qs) << en << QVariant(u"abc"_qs) << QByteArray("\"V\"=\"abc\"");
    QTest::newRow("tabs are not spaces")
        << QVariant(u"\tabc "_qs) << en << QVariant(u"\tabc"_qs) << QByteArray("\"V\"=\"\tabc\"");
    QTest::newRow("version text") << QVariant(u"3.0.0"_qs) << de << QVariant(u"3.0.0"_qs)
                                  << QByteArray("\"V\"=\"3.0.0\"");
    QTest::newRow("folder text") << QVariant(u"/opt/123/"_qs) << en << QVariant(u"/opt/123/"_qs)
                                 << QByteArray("\"V\"=\"/opt/123/\"");
    QTest::newRow("empty text") << QVariant(QString()) << en << QVariant(QString())
                                << QByteArray("\"V\"=\"\"");
    QTest::newRow("text 12") << QVariant(u"12"_qs) << en << QVariant(qint32(12))
                             << QByteArray("\"V\"=dword:0000000c");
    QTest::newRow("text 12 in blanks")
        << QVariant(u" 12 "_qs) << en << QVariant(qint32(12)) << QByteArray("\"V\"=dword:0000000c");
    // Worked rounding: 2.5 gives 2 and 3.5 gives 4, so ties go to the even number rather than up.
    QTest::newRow("half rounds down to even")
        << QVariant(u"2.5"_qs) << en << QVariant(qint32(2)) << QByteArray("\"V\"=dword:00000002");
    QTest::newRow("half rounds up to even")
        << QVariant(u"3.5"_qs) << en << QVariant(qint32(4)) << QByteArray("\"V\"=dword:00000004");
    QTest::newRow("negative half")
        << QVariant(u"-2.5"_qs) << en << QVariant(qint32(-2)) << QByteArray("\"V\"=dword:fffffffe");
    QTest::newRow("sign and exponent") << QVariant(u"+1e3"_qs) << en << QVariant(qint32(1000))
                                       << QByteArray("\"V\"=dword:000003e8");
    QTest::newRow("English grouping") << QVariant(u"1,234"_qs) << en << QVariant(qint32(1234))
                                      << QByteArray("\"V\"=dword:000004d2");
    QTest::newRow("German decimal comma")
        << QVariant(u"2,5"_qs) << de << QVariant(qint32(2)) << QByteArray("\"V\"=dword:00000002");
    // Under the German locale 1.234,5 is 1234.5, which rounds to the even 1234 and is written as
    // 000004d2.
    QTest::newRow("German grouping and half")
        << QVariant(u"1.234,5"_qs) << de << QVariant(qint32(1234))
        << QByteArray("\"V\"=dword:000004d2");
    QTest::newRow("decimal comma is text in English")
        << QVariant(u"2,5"_qs) << en << QVariant(u"2,5"_qs) << QByteArray("\"V\"=\"2,5\"");
    QTest::newRow("number value") << QVariant(7) << en << QVariant(qint32(7))
                                  << QByteArray("\"V\"=dword:00000007");
    QTest::newRow("double value half")
        << QVariant(0.5) << en << QVariant(qint32(0)) << QByteArray("\"V\"=dword:00000000");
    QTest::newRow("lowest 32-bit number")
        << QVariant(u"-2147483648"_qs) << en << QVariant(std::numeric_limits<qint32>::min())
        << QByteArray("\"V\"=dword:80000000");
    QTest::newRow("too big for 32 bits stays text")
        << QVariant(u"5000000000"_qs) << en << QVariant(u"5000000000"_qs)
        << QByteArray("\"V\"=\"5000000000\"");
    QTest::newRow("infinity is text")
        << QVariant(u"inf"_qs) << en << QVariant(u"inf"_qs) << QByteArray("\"V\"=\"inf\"");
    // A line break cannot sit inside a quoted line, so this text is written in the hex(1) form
    // instead.
    QTest::newRow("line break inside text") << QVariant(u"a\nb"_qs) << en << QVariant(u"a\nb"_qs)
                                            << QByteArray("\"V\"=hex(1):61,00,0a,00,62,00");
    // Inside the quotes, each backslash and each quote is preceded by a backslash.
    QTest::newRow("quotes and backslashes")
        << QVariant(u"a\\\"b"_qs) << en << QVariant(u"a\\\"b"_qs)
        << QByteArray("\"V\"=\"a\\\\\\\"b\"");
}

void TestRegistryStore::writesTextOrNumber()
{
    QFETCH(QVariant, written);
    QFETCH(QString, locale);
    QFETCH(QVariant, readBack);
    QFETCH(QByteArray, fileLine);

    RegistryStore store(m_dir->path());
    // The locale is set before writing because it decides how number-like text is read.
    store.setNumberLocale(QLocale(locale));
    store.writeValue(RegistryHive::LocalMachine, kKey, u"V"_qs, written);
    // Reading with the name in lower case also shows that value names ignore case.
    QCOMPARE(describe(store.readValue(RegistryHive::LocalMachine, kKey, u"v"_qs)),
             describe(readBack));
    const QByteArray file = readAll(store.hiveFilePath(RegistryHive::LocalMachine));
    // The expected line must equal one whole line of the file, which pins the value's exact
    // written form.
    QVERIFY2(file.split('\n').contains(fileLine), file.constData());
    // Writing to one hive must not create the other hive's file.
    QVERIFY(!QFile::exists(store.hiveFilePath(RegistryHive::CurrentUser)));
}

// Only text and numbers come back. hex(1) text ends at its first NUL, and other types as well as
// missing keys or values read as an empty string. A file with a bad line still yields what could
// be read. A key implied by a subkey exists but holds no values.
void TestRegistryStore::readsHandWrittenValues_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    const QString key = QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\n");
    const QString lumbra = QStringLiteral("Software\\Vandrel\\Lumbra");
    QTest::newRow("text") << key + u"\"CurVer\"=\"2.1\"\n"
                          << lumbra << u"CurVer"_qs << QVariant(u"2.1"_qs);
    QTest::newRow("text up to its NUL")
        << key + u"\"V\"=hex(1):61,00,62,00,63,00,00,00,64,00,65,00,66,00,00,00\n"
        << lumbra << u"V"_qs << QVariant(u"abc"_qs);
    QTest::newRow("number") << key + u"\"Installed\"=dword:00000001\n"
                            << lumbra << u"Installed"_qs << QVariant(qint32(1));
    QTest::newRow("expandable text reads empty") << key + u"\"V\"=hex(2):25,00,00,00\n"
                                                 << lumbra << u"V"_qs << QVariant(QString());
    QTest::newRow("multiple texts read empty") << key + u"\"V\"=hex(7):61,00,00,00,00,00\n"
                                               << lumbra << u"V"_qs << QVariant(QString());
    QTest::newRow("binary reads empty") << key + u"\"V\"=hex:01,02\n"
                                        << lumbra << u"V"_qs << QVariant(QString());
    QTest::newRow("missing value") << key + u"\"A\"=\"1\"\n"
                                   << lumbra << u"B"_qs << QVariant(QString());
    QTest::newRow("missing key") << key + u"\"A\"=\"1\"\n"
                                 << u"Software\\Vandrel\\Other"_qs << u"A"_qs
                                 << QVariant(QString());
    QTest::newRow("key and name in other letter case")
        << key + u"\"ProjectDir\"=\"/p/\"\n"
        << u"SOFTWARE\\vandrel\\LUMBRA"_qs << u"projectdir"_qs << QVariant(u"/p/"_qs);
    QTest::newRow("a key only implied by its subkey has no values")
        << key + u"\"A\"=\"1\"\n"
        << u"Software\\Vandrel"_qs << u"A"_qs << QVariant(QString());
    QTest::newRow("readable part of a broken file") << key + u"\"A\"=\"1\"\ngarbage\n"
                                                    << lumbra << u"A"_qs << QVariant(u"1"_qs);
}

void TestRegistryStore::readsHandWrittenValues()
{
    QFETCH(QString, body);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    const RegistryStore store(m_dir->path());
    // The file is laid down before any store call, so the store reads it from disk and not from
    // anything it wrote itself.
    QVERIFY(writeFile(store.hiveFilePath(RegistryHive::LocalMachine), (kHeader + body).toUtf8()));
    QCOMPARE(describe(store.readValue(RegistryHive::LocalMachine, path, name)), describe(expected));
}

// keyExists matches whole path parts without case and counts the parents of a listed key as
// existing. It sees only sections of the hive asked for, even when another hive's section sits in
// the same file. An empty part matches nothing.
void TestRegistryStore::testsKeys_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    QTest::newRow("the key") << u"Software\\Vandrel\\Lumbra"_qs << true;
    QTest::newRow("other letter case") << u"software\\VANDREL\\lumbra"_qs << true;
    QTest::newRow("implied parent") << u"Software\\Vandrel"_qs << true;
    QTest::newRow("missing") << u"Software\\Vandrel\\Quillomat"_qs << false;
    QTest::newRow("a prefix of a name is not a key") << u"Software\\Vand"_qs << false;
    QTest::newRow("key of the other hive") << u"Software\\Harvena"_qs << false;
    QTest::newRow("empty part") << u"Software\\\\Vandrel"_qs << false;
}

void TestRegistryStore::testsKeys()
{
    QFETCH(QString, path);
    QFETCH(bool, exists);

    const RegistryStore store(m_dir->path());
    QVERIFY(writeFile(store.hiveFilePath(RegistryHive::LocalMachine),
                      (kHeader + u"[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\n"
                                 "[HKEY_CURRENT_USER\\Software\\Harvena]\n")
                          .toUtf8()));
    QCOMPARE(store.keyExists(RegistryHive::LocalMachine, path), exists);
}

// writeValue and createKey both add every missing parent as an empty section, and each parent is
// written ahead of its children.
void TestRegistryStore::createsParents()
{
    const RegistryStore store(m_dir->path());
    QVERIFY(!store.keyExists(RegistryHive::CurrentUser, u"A"_qs));
    store.writeValue(RegistryHive::CurrentUser, u"A\\B\\C"_qs, u"V"_qs, u"x"_qs);
    store.createKey(RegistryHive::CurrentUser, u"A\\D\\E"_qs);
    for (const QString &key : {u"A"_qs, u"A\\B"_qs, u"A\\B\\C"_qs, u"A\\D"_qs, u"A\\D\\E"_qs})
        QVERIFY2(store.keyExists(RegistryHive::CurrentUser, key), qPrintable(key));
    QCOMPARE(readAll(store.hiveFilePath(RegistryHive::CurrentUser)),
             QByteArray("Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\A]\n\n"
                        "[HKEY_CURRENT_USER\\A\\B]\n\n"
                        "[HKEY_CURRENT_USER\\A\\B\\C]\n\"V\"=\"x\"\n\n"
                        "[HKEY_CURRENT_USER\\A\\D]\n\n"
                        "[HKEY_CURRENT_USER\\A\\D\\E]\n\n"));
}

void TestRegistryStore::leavesAnUnchangedFileAlone()
{
    // The comment would be lost by a rewrite, so it shows whether the file was written.
    const QByteArray original =
        (kHeader + u"; kept by hand\n[HKEY_CURRENT_USER\\Software\\Harvena]\n"
                   "\"N\"=dword:00000003\n")
            .toUtf8();
    const RegistryStore store(m_dir->path());
    const QString hive = store.hiveFilePath(RegistryHive::CurrentUser);
    QVERIFY(writeFile(hive, original));
    // Creating a key that exists in other case, and writing 3 as text, which becomes the same
    // dword already stored, change nothing, so no rewrite happens.
    store.createKey(RegistryHive::CurrentUser, u"software\\harvena"_qs);
    store.writeValue(RegistryHive::CurrentUser, u"Software\\Harvena"_qs, u"N"_qs, u"3"_qs);
    QCOMPARE(readAll(hive), original);
    // A real change from 3 to 4 rewrites the file, and the rewrite drops the comment.
    store.writeValue(RegistryHive::CurrentUser, u"Software\\Harvena"_qs, u"N"_qs, 4);
    QCOMPARE(describe(store.readValue(RegistryHive::CurrentUser, u"Software\\Harvena"_qs, u"N"_qs)),
             describe(QVariant(qint32(4))));
    QVERIFY(!readAll(hive).contains("kept by hand"));
}

// Each row is a hive file that fails to parse; the store goes on with whatever the parser could
// still read, and bytes that are not UTF-8 come through as replacement characters.
void TestRegistryStore::keepsACopyOfAFileThatDoesNotParse_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QString>("keptValue"); // what the readable part held, or empty

    QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\Software\\Old]\n\"A\"=\"1\"\n")
                               << u"1"_qs;
    QTest::newRow("stray line") << QByteArray("Windows Registry Editor Version 5.00\n\n"
                                              "[HKEY_CURRENT_USER\\Software\\Old]\n\"A\"=\"1\"\n"
                                              "this is not a value\n")
                                << u"1"_qs;
    QTest::newRow("value name without its opening quote")
        << QByteArray("Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Old]\n\"A\"=\"1\"\nB\"=\"2\"\n")
        << u"1"_qs;
    QTest::newRow("not UTF-8") << QByteArray(
                                      "Windows Registry Editor Version 5.00\n\n"
                                      "[HKEY_CURRENT_USER\\Software\\Old]\n\"A\"=\"\xff\xfe\"\n")
                               << u"\ufffd\ufffd"_qs;
    QTest::newRow("binary junk") << QByteArray("\x00\x01\x02\x03junk", 8) << QString();
}

void TestRegistryStore::keepsACopyOfAFileThatDoesNotParse()
{
    QFETCH(QByteArray, broken);
    QFETCH(QString, keptValue);

    const RegistryStore store(m_dir->path());
    const QString hive = store.hiveFilePath(RegistryHive::CurrentUser);
    QVERIFY(writeFile(hive, broken));
    // ignoreMessage must be set before the write that warns; the test fails if no warning matches.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"HKEY_CURRENT_USER\\.reg could not be read in full.*"
                                            "kept as .*HKEY_CURRENT_USER\\.reg\\.unreadable"_qs));
    // The first write after a failed parse copies the file byte for byte to .unreadable, then
    // rewrites the hive from the readable part plus the new value.
    store.writeValue(RegistryHive::CurrentUser, u"Software\\New"_qs, u"B"_qs, u"2"_qs);

    QCOMPARE(readAll(hive + u".unreadable"), broken);
    QCOMPARE(store.readValue(RegistryHive::CurrentUser, u"Software\\New"_qs, u"B"_qs).toInt(), 2);
    QCOMPARE(store.readValue(RegistryHive::CurrentUser, u"Software\\Old"_qs, u"A"_qs).toString(),
             keptValue);
    QVERIFY(readAll(hive).startsWith("Windows Registry Editor Version 5.00\n"));

    // The rewritten file reads in full: the next write keeps no further copy.
    store.writeValue(RegistryHive::CurrentUser, u"Software\\New"_qs, u"C"_qs, u"3"_qs);
    QCOMPARE(filesIn(m_dir->path()),
             (QStringList{u"HKEY_CURRENT_USER.reg"_qs, u"HKEY_CURRENT_USER.reg.unreadable"_qs}));

    // A second broken file gets a copy of its own; the first copy stays.
    QVERIFY(writeFile(hive, broken));
    // The existing copy is not overwritten; the second copy takes the suffix .2.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"unreadable\\.2"_qs));
    // createKey alone also makes the copy, since it too rewrites the hive.
    store.createKey(RegistryHive::CurrentUser, u"Software\\Other"_qs);
    QCOMPARE(readAll(hive + u".unreadable.2"), broken);
    QCOMPARE(readAll(hive + u".unreadable"), broken);
}

void TestRegistryStore::refusesWhatWouldTearTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    // A line break in a value name, inside a key part or at the end of one cannot be written on a
    // single line.
    QTest::newRow("line break in a value name") << kKey << u"a\nb"_qs;
    QTest::newRow("line break in a key name") << u"Software\\a\nb"_qs << u"V"_qs;
    QTest::newRow("line break ending a key name") << u"Software\\ab\n"_qs << u"V"_qs;
}

// The file format holds one name per line; a write that cannot be stored whole is not made.
void TestRegistryStore::refusesWhatWouldTearTheFile()
{
    QFETCH(QString, path);
    QFETCH(QString, name);

    const RegistryStore store(m_dir->path());
    const QString hive = store.hiveFilePath(RegistryHive::LocalMachine);
    // A first good write gives a file to compare against, showing that the refused write and
    // createKey leave it byte for byte.
    store.writeValue(RegistryHive::LocalMachine, kKey, u"Keep"_qs, u"kept"_qs);
    const QByteArray before = readAll(hive);

    store.writeValue(RegistryHive::LocalMachine, path, name, u"x"_qs);
    QCOMPARE(readAll(hive), before);
    store.createKey(RegistryHive::LocalMachine, path);
    QCOMPARE(readAll(hive), before);
    // Only the row whose path is the good key finds a key, so refused keys are never created.
    QCOMPARE(store.keyExists(RegistryHive::LocalMachine, path), path == kKey);
    QCOMPARE(describe(store.readValue(RegistryHive::LocalMachine, path, name)),
             describe(QVariant(QString())));

    // A later good write still works and keeps the earlier value, and no copy appears, so a
    // refusal does not mark the file as broken.
    store.writeValue(RegistryHive::LocalMachine, kKey, u"Next"_qs, u"n"_qs);
    QCOMPARE(store.readValue(RegistryHive::LocalMachine, kKey, u"Keep"_qs).toString(), u"kept"_qs);
    QCOMPARE(filesIn(m_dir->path()), QStringList{u"HKEY_LOCAL_MACHINE.reg"_qs});
}

// When the store folder is a plain file nothing is written into it and no key appears. When the
// hive file is a folder the write is dropped, the value reads empty and the folder stays.
void TestRegistryStore::failsSilentlyWhereItCannotWrite()
{
    // A hive whose folder is a file, and a hive file that is a folder.
    const QString notAFolder = m_dir->filePath(u"plain-file"_qs);
    QVERIFY(writeFile(notAFolder, "data"));
    const RegistryStore blocked(notAFolder);
    blocked.writeValue(RegistryHive::CurrentUser, u"Software\\X"_qs, u"A"_qs, u"1"_qs);
    blocked.createKey(RegistryHive::CurrentUser, u"Software\\Y"_qs);
    QVERIFY(!blocked.keyExists(RegistryHive::CurrentUser, u"Software\\X"_qs));
    QCOMPARE(readAll(notAFolder), QByteArray("data"));

    const RegistryStore store(m_dir->path());
    QVERIFY(QDir(m_dir->path()).mkdir(u"HKEY_LOCAL_MACHINE.reg"_qs));
    store.writeValue(RegistryHive::LocalMachine, u"Software\\X"_qs, u"A"_qs, u"1"_qs);
    QCOMPARE(describe(store.readValue(RegistryHive::LocalMachine, u"Software\\X"_qs, u"A"_qs)),
             describe(QVariant(QString())));
    QVERIFY(QFileInfo(store.hiveFilePath(RegistryHive::LocalMachine)).isDir());
}

// Starts two copies of the helper program named by REGISTRY_WRITER on the same folder, each with
// its own prefix and a count of 60. The test waits up to two minutes for each to end normally with
// exit code 0.
void TestRegistryStore::twoProgramsShareAHive()
{
    constexpr int kCount = 60;
    const QStringList prefixes{u"First"_qs, u"Second"_qs};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : prefixes) {
        auto process = std::make_unique<QProcess>();
        // ForwardedChannels lets the writers' output and warnings appear in the test log.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(REGISTRY_WRITER),
                       {m_dir->path(), prefix, QString::number(kCount)});
        writers.push_back(std::move(process));
    }
    for (const auto &process : writers) {
        // qWaitFor keeps the event loop running, so the process state can change while the test
        // waits.
        QVERIFY(QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, 120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    // Each writer is expected to leave the text prefix-i under a shared current-user key, and the
    // number i under one of three local-machine keys picked by i mod 3. Any missing value means
    // one writer's save lost the other's work.
    const RegistryStore store(m_dir->path());
    QStringList lost;
    for (const QString &prefix : prefixes) {
        for (int i = 0; i < kCount; ++i) {
            const QString name = prefix + QString::number(i);
            if (store.readValue(RegistryHive::CurrentUser, u"Software\\Shared"_qs, name)
                    .toString() != prefix + u'-' + QString::number(i))
                lost.append(name);
            const QString key = u"Software\\" + prefix + u"\\Level" + QString::number(i % 3);
            const QVariant number =
                store.readValue(RegistryHive::LocalMachine, key, u"N" + QString::number(i));
            if (describe(number) != describe(QVariant(qint32(i))))
                lost.append(key + u'/' + QString::number(i));
        }
    }
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u", ")));
    // Only the two hive files remain, so the writers left no temporary file behind.
    QCOMPARE(filesIn(m_dir->path()),
             (QStringList{u"HKEY_CURRENT_USER.reg"_qs, u"HKEY_LOCAL_MACHINE.reg"_qs}));
}

// The registry folder variable, when set, moves both hives. Otherwise the current-user hive goes
// under an absolute XDG_CONFIG_HOME, or under ~/.config when that variable is missing or relative,
// inside a fixed subfolder. The local-machine hive then goes under /etc.
void TestRegistryStore::findsItsFiles_data()
{
    QTest::addColumn<QString>("registryDir");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("currentUser");
    QTest::addColumn<QString>("localMachine");

    const QString home = QDir::homePath();
    QTest::newRow("registry folder moves both")
        << u"/tmp/r"_qs << u"/tmp/config"_qs << u"/tmp/r/HKEY_CURRENT_USER.reg"_qs
        << u"/tmp/r/HKEY_LOCAL_MACHINE.reg"_qs;
    QTest::newRow("XDG config home")
        << QString() << u"/tmp/config"_qs << u"/tmp/config/vandrel/HKEY_CURRENT_USER.reg"_qs
        << u"/etc/vandrel/HKEY_LOCAL_MACHINE.reg"_qs;
    QTest::newRow("default config home")
        << QString() << QString() << home + u"/.config/vandrel/HKEY_CURRENT_USER.reg"
        << u"/etc/vandrel/HKEY_LOCAL_MACHINE.reg"_qs;
    QTest::newRow("relative config home is ignored")
        << QString() << u"relative"_qs << home + u"/.config/vandrel/HKEY_CURRENT_USER.reg"
        << u"/etc/vandrel/HKEY_LOCAL_MACHINE.reg"_qs;
}

void TestRegistryStore::findsItsFiles()
{
    QFETCH(QString, registryDir);
    QFETCH(QString, configHome);
    QFETCH(QString, currentUser);
    QFETCH(QString, localMachine);

    // The variables are restored right after the store is built and before the checks, so a failed
    // comparison, which returns early, cannot leave them changed for later tests. A saved empty
    // value is restored as unset.
    const QByteArray savedRegistry = qgetenv("QUILLOMAT_REGISTRY_DIR");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const auto set = [](const char *name, const QString &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    };
    set("QUILLOMAT_REGISTRY_DIR", registryDir);
    set("XDG_CONFIG_HOME", configHome);
    // The store takes its paths from the environment when it is constructed, so the variables only
    // need to hold while this line runs.
    const RegistryStore store;
    set("QUILLOMAT_REGISTRY_DIR", QString::fromUtf8(savedRegistry));
    set("XDG_CONFIG_HOME", QString::fromUtf8(savedConfig));

    QCOMPARE(store.hiveFilePath(RegistryHive::CurrentUser), currentUser);
    QCOMPARE(store.hiveFilePath(RegistryHive::LocalMachine), localMachine);
}

QTEST_GUILESS_MAIN(TestRegistryStore)
#include "test_registrystore.moc"
