// The text exports byte for byte, the ".txt" rule, start folders and atomic writing.
#include "harvest/harvestexport.h"
#include "harvest/harvestsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;

namespace {

// Every export gets this timestamp, and it appears word for word inside kHeader, so the two must
// change together.
const QString kWhen = u"3/5/24 2:07:09 PM"_s;
// Every export is compared whole as kHeader + body + kFooter, with CRLF line ends throughout.
const QByteArray kHeader = "#\r\n# Harvena\r\n#\r\n# 3/5/24 2:07:09 PM\r\n#\r\n#\r\n\r\n";
const QByteArray kFooter = "\r\n#\r\n# Visit https://www.quillomat.example/ from time to time for "
                           "news and updates.\r\n#\r\n";

// An unopenable file returns <missing> rather than empty bytes, so a missing file never equals an
// expected empty body.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestHarvestExport : public QObject
{
    Q_OBJECT

private slots:
    void writesFilesByteForByte_data();
    void writesFilesByteForByte();
    void selectedKeywordsPathRule_data();
    void selectedKeywordsPathRule();
    void failedWriteKeepsTheOldFile();
    void startFolder_data();
    void startFolder();
    void settingsDefaultsAndKeyFilter();
};

void TestHarvestExport::writesFilesByteForByte_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("body");
    // Kind 0 writes each keyword text on its own CRLF line, keeping the leading blank.
    QTest::newRow("keywords keep a leading blank")
        << 0 << QByteArray("seo\r\n tools\r\ndiseño\r\n");
    // Each tag's text is written as stored and then followed by CRLF, so the first tag's own CRLF
    // makes a blank line and the second tag keeps its bare LF.
    QTest::newRow("metatags keep line breaks inside a tag")
        << 1
        << QByteArray("<meta name=\"Title\" content=\"Home\" />\r\n\r\n<meta "
                      "name=\"a\"\ncontent=\"b\">\r\n");
    // A heading line and a hyphen line come first; each selected row then writes its keyword alone
    // and then keyword, percent and count separated by tabs, so the empty percent leaves two tabs
    // together.
    QTest::newRow("selected keywords")
        << 2
        << QByteArray("Keywords\tPercent\tAppears\r\n"
                      "------------------------------------------\r\n"
                      "seo\r\nseo\t50.00%\t2\r\n"
                      " tools\r\n tools\t\t1\r\n");
}

void TestHarvestExport::writesFilesByteForByte()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, body);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"out.txt"_s);
    // Both lists are built for every row, but kind 2 writes only the KeywordRow list below.
    const QList<KeywordEntry> keywords{
        {1, 1, {}, {}, u"seo"_s}, {2, 1, {}, {}, u" tools"_s}, {3, 1, {}, {}, u"diseño"_s}};
    const QList<qm::web::MetaEntry> tags{
        {1, u"<meta name=\"Title\" content=\"Home\" />\r\n"_s, u"Title"_s, u"Home"_s, QString()},
        {2, u"<meta name=\"a\"\ncontent=\"b\">"_s, u"a"_s, u"b"_s, QString()}};
    if (kind == 2) {
        const QList<KeywordRow> rows{{u"seo"_s, u"50.00%"_s, u"2"_s, true},
                                     {u" tools"_s, QString(), u"1"_s, true}};
        QVERIFY(exportSelectedKeywords(path, rows, kWhen));
    } else {
        QVERIFY(writeHarvestFile(path,
                                 kind == 0 ? HarvestFileKind::Keywords : HarvestFileKind::Metatags,
                                 keywords, tags, kWhen));
    }
    QCOMPARE(readAll(path), kHeader + body + kFooter);
}

void TestHarvestExport::selectedKeywordsPathRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << u"result"_s << u"result.txt"_s;
    QTest::newRow("lower case extension") << u"result.txt"_s << u"result.txt"_s;
    // Only a lower-case .txt ending is kept as it is; any other ending, including .TXT, gets .txt
    // added.
    QTest::newRow("letter case counts") << u"result.TXT"_s << u"result.TXT.txt"_s;
}

void TestHarvestExport::selectedKeywordsPathRule()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir folder;
    // An empty row list still succeeds and leaves exactly one file in the folder.
    QVERIFY(exportSelectedKeywords(folder.filePath(name), {}, kWhen));
    QVERIFY(QFile::exists(folder.filePath(written)));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    // No row selected: the column titles and the hyphen line only.
    QCOMPARE(readAll(folder.filePath(written)),
             kHeader +
                 "Keywords\tPercent\tAppears\r\n------------------------------------------\r\n" +
                 kFooter);
}

void TestHarvestExport::failedWriteKeepsTheOldFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Keywords.txt"_s);
    QVERIFY(writeExportFile(path, u"old"_s));
    // A path below a file can never be written, whoever runs the test.
    const QString impossible = path + u"/inside.txt"_s;
    QVERIFY(!writeExportFile(impossible, u"new"_s));
    // The refusal is testable as false and also carries a Write error kind and a user-facing text.
    const auto refused = exportSelectedKeywords(path + u"/sel"_s, {}, kWhen);
    QVERIFY(!refused);
    QCOMPARE(refused.kind(), qm::store::SaveError::Write);
    QCOMPARE(refused.errorText(), u"File wasn't saved."_s);
    // A blank path is refused too.
    QVERIFY(!writeExportFile(u"  "_s, u"x"_s));
    // None of the refused writes touched the existing file.
    QCOMPARE(readAll(path), QByteArray("old"));
    // A successful write replaces the file whole.
    QVERIFY(writeExportFile(path, u"new"_s));
    QCOMPARE(readAll(path), QByteArray("new"));
    // No temporary file is left beside the target after it is replaced.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"Keywords.txt"_s});
}

void TestHarvestExport::startFolder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("projects"); // relative to the temporary folder; "-" for none
    QTest::addColumn<bool>("projectsPresent");
    QTest::addColumn<bool>("startsInHandOver");
    // Without a projects path, both kinds start in the program folder.
    QTest::newRow("keywords, not installed") << 0 << u"-"_s << false << false;
    QTest::newRow("metatags, not installed") << 1 << u"-"_s << false << false;
    QTest::newRow("keywords, projects present") << 0 << u"projects/"_s << true << true;
    QTest::newRow("metatags, projects present") << 1 << u"projects/"_s << true << true;
    // When the projects folder is missing, keywords fall back to the program folder, but metatags
    // still start in the hand-over folder.
    QTest::newRow("keywords, projects missing") << 0 << u"projects/"_s << false << false;
    QTest::newRow("metatags, projects missing") << 1 << u"projects/"_s << false << true;
}

void TestHarvestExport::startFolder()
{
    QFETCH(int, kind);
    QFETCH(QString, projects);
    QFETCH(bool, projectsPresent);
    QFETCH(bool, startsInHandOver);
    QTemporaryDir folder;
    const QString program = folder.filePath(u"program/"_s);
    const QString projectsPath = projects == u"-"_s ? QString() : folder.filePath(projects);
    // The hand-over folder lies under the projects path; with no projects path it is relative, so
    // the checks below also test that projectsPath is not empty.
    const QString handOver = projectsPath + u"_default/in/"_s;
    if (projectsPresent)
        QVERIFY(QDir().mkpath(projectsPath));
    const QString start =
        exportStartFolder(kind == 0 ? HarvestFileKind::Keywords : HarvestFileKind::Metatags,
                          projectsPath, handOver, program);
    QCOMPARE(start, startsInHandOver ? handOver : program);
    // Starting in the hand-over folder means that folder exists afterwards, and it is created if
    // it was missing.
    QCOMPARE(QDir(handOver).exists() && !projectsPath.isEmpty(), startsInHandOver);
    if (!startsInHandOver && !projectsPath.isEmpty())
        QVERIFY(!QDir(projectsPath).exists() || projectsPresent); // nothing created
}

void TestHarvestExport::settingsDefaultsAndKeyFilter()
{
    HarvestSettings settings;
    // Page limit and timeout are held as text, and the parallel count as an int.
    QCOMPARE(settings.maxPages, u"10"_s);
    QCOMPARE(settings.requestTimeout, u"10"_s);
    QVERIFY(settings.oneUrlPerDomain);
    QCOMPARE(settings.parallelRequests, 4);
    QCOMPARE(settings.excludeWords,
             (QStringList{u".doc"_s, u".pdf"_s, u".xls"_s, u"aol"_s, u"google"_s, u"yahoo"_s}));
    // The trimmed word goes in at its sorted place, so pdf lands after google at 5; an equal word
    // is not refused and goes after it at 6; a blank word returns -1.
    QCOMPARE(settings.addExcludeWord(u"  pdf "_s), 5);
    QCOMPARE(settings.addExcludeWord(u"pdf"_s), 6);
    QCOMPARE(settings.addExcludeWord(u"   "_s), -1);
    // Indexes may come in any order and all refer to the list before removal, so both pdf entries
    // and .doc go while yahoo stays.
    settings.removeExcludeWords({6, 0, 5});
    QCOMPARE(settings.excludeWords,
             (QStringList{u".pdf"_s, u".xls"_s, u"aol"_s, u"google"_s, u"yahoo"_s}));
    // 0 is raised to 1 and 99 lowered to 32.
    QCOMPARE(HarvestSettings::clampParallelRequests(0), 1);
    QCOMPARE(HarvestSettings::clampParallelRequests(99), 32);

    // Digits and the editing keys Backspace and Return pass with no message, and the other keys
    // fail with one fixed message.
    for (const int key :
         {int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_Backspace), int(Qt::Key_Return)})
        QVERIFY(digitsOnlyKey(key).passes && digitsOnlyKey(key).message.isEmpty());
    for (const int key :
         {int(Qt::Key_A), int(Qt::Key_Minus), int(Qt::Key_Period), int(Qt::Key_Space)}) {
        QVERIFY(!digitsOnlyKey(key).passes);
        QCOMPARE(digitsOnlyKey(key).message, u"It must enter single numbers"_s);
    }
}

QTEST_GUILESS_MAIN(TestHarvestExport)
#include "test_harvestexport.moc"
