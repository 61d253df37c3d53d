/*
 * Checks the reader and writer of the registry export text format. parseRegistryText turns text
 * into a RegistryDocument of keys and typed values and lists any problems with their line numbers;
 * serializeRegistry writes a document back as text. The cases cover value parsing, problem
 * reporting that keeps the readable part, round trips through UTF-8 and the exact written layout.
 * A randomised case checks that the parser merges keys and values the same way as the document's
 * own ensureKey and setEntry. Key paths and value names compare without letter case.
 */
#include "store/registryfile.h"

#include <QTest>

#include <limits>
#include <random>

using namespace qm::store;

// Lets QTest hold a RegistryDocument in a data column, as the parsing and round-trip tables need.
Q_DECLARE_METATYPE(qm::store::RegistryDocument)

namespace {

// Parsed texts start with this header line and a blank line; reportsProblems leaves it out once to
// test its absence.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\n\n");

// Builds the form kept for value types the format does not decode: type Other, the second and
// third members empty and zero, and only the raw text after the equals sign.
RegistryValue other(const QString &raw)
{
    return {RegistryValue::Type::Other, {}, 0, raw};
}

} // namespace

class TestRegistryFile : public QObject
{
    Q_OBJECT

private slots:
    void parsesValues_data();
    void parsesValues();
    void reportsProblems_data();
    void reportsProblems();
    void roundTrips_data();
    void roundTrips();
    void writesTheExportLayout();
    void readsAsTheDocumentCallsDo();
};

void TestRegistryFile::parsesValues_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<RegistryDocument>("expected");

    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra");
    QTest::newRow("empty key") << u"[" + key + u"]\n" << RegistryDocument{{{key, {}}}};
    // In quoted text only a doubled backslash and a backslash-quote are escapes; any other
    // backslash, as in the next row, stays as written.
    QTest::newRow("text with escapes")
        << u"[" + key + u"]\n\"Dir\"=\"a\\\\b \\\"q\\\"\"\n"
        << RegistryDocument{{{key, {{u"Dir"_qs, RegistryValue::fromText(u"a\\b \"q\""_qs)}}}}};
    QTest::newRow("other backslashes stay")
        << u"[" + key + u"]\n\"Dir\"=\"C:\\Tools\\\\\"\n"
        << RegistryDocument{{{key, {{u"Dir"_qs, RegistryValue::fromText(u"C:\\Tools\\"_qs)}}}}};
    // A dword holds eight hex digits read as a signed 32-bit number, so 0000000c gives 12 and
    // ffffffff gives -1.
    QTest::newRow("dword") << u"[" + key +
                                  u"]\n\"Installed\"=dword:0000000c\n\"Minus\"=dword:ffffffff\n"
                           << RegistryDocument{{{key,
                                                 {{u"Installed"_qs, RegistryValue::fromNumber(12)},
                                                  {u"Minus"_qs, RegistryValue::fromNumber(-1)}}}}};
    // hex(1) bytes are taken as text in two-byte units, and the parser keeps the NUL inside it
    // instead of stopping there.
    QTest::newRow("hex(1) text keeps its NUL")
        << u"[" + key + u"]\n\"V\"=hex(1):61,00,62,00,00,00,63,00\n"
        << RegistryDocument{
               {{key, {{u"V"_qs, RegistryValue::fromText(QString::fromUtf16(u"ab\0c", 4))}}}}};
    // The bytes 0c,00,00,00 give the same 12 as dword:0000000c, so the low byte comes first.
    QTest::newRow("hex(4) is a number")
        << u"[" + key + u"]\n\"N\"=hex(4):0c,00,00,00\n"
        << RegistryDocument{{{key, {{u"N"_qs, RegistryValue::fromNumber(12)}}}}};
    // Other types keep their raw text: a trailing backslash joins the next line, the joined line's
    // leading spaces are dropped, and hex digits are lowered, so 01,FF becomes 01,ff.
    QTest::newRow("other types kept, continued lines joined")
        << u"[" + key + u"]\n\"E\"=hex(2):25,00,\\\n  41,00\n\"B\"=hex:01,FF\n"
        << RegistryDocument{
               {{key,
                 {{u"E"_qs, other(u"hex(2):25,00,41,00"_qs)}, {u"B"_qs, other(u"hex:01,ff"_qs)}}}}};
    // A line starting with ; is a comment, and @ names the default value, which is stored under a
    // null name.
    QTest::newRow("default value and comments")
        << u"; written by hand\n[" + key + u"]\n@=\"x\"\n"
        << RegistryDocument{{{key, {{QString(), RegistryValue::fromText(u"x"_qs)}}}}};
    // A second section for the same path in other case merges into the first key, which keeps its
    // first spelling. A value named again in other case replaces the value but keeps the first
    // name, so A ends up holding 2.
    QTest::newRow("a section named twice is one key, last value wins")
        << u"[" + key + u"]\n\"A\"=\"1\"\n[" + key.toUpper() + u"]\n\"a\"=\"2\"\n\"B\"=\"3\"\n"
        << RegistryDocument{{{key,
                              {{u"A"_qs, RegistryValue::fromText(u"2"_qs)},
                               {u"B"_qs, RegistryValue::fromText(u"3"_qs)}}}}};
    // Case folding reaches beyond ASCII: accented names match their capitals, and the last two
    // names fold together, so the later one replaces the value while the first spelling stays.
    QTest::newRow("names of any language compare without case")
        << u"[HKEY_CURRENT_USER\\Dise\u00f1o]\n\"\u00c9t\u00e9\"=\"1\"\n"
           u"[HKEY_CURRENT_USER\\DISE\u00d1O]\n\"\u00e9T\u00c9\"=\"2\"\n\"\u212a\"=\"3\"\n\"k\"=\"4\"\n"_qs
        << RegistryDocument{{{u"HKEY_CURRENT_USER\\Dise\u00f1o"_qs,
                              {{u"\u00c9t\u00e9"_qs, RegistryValue::fromText(u"2"_qs)},
                               {u"\u212a"_qs, RegistryValue::fromText(u"4"_qs)}}}}};
}

// value(0) yields an empty problem when the list is empty, so the message can be built even when
// the parse succeeded.
void TestRegistryFile::parsesValues()
{
    QFETCH(QString, body);
    QFETCH(RegistryDocument, expected);
    const RegistryParseResult result = parseRegistryText(kHeader + body);
    QVERIFY2(result.ok(), qPrintable(result.problems.value(0).reason));
    QCOMPARE(result.document, expected);
}

// Each row has a single fault. Line numbers count from 1 at the header, and the key before or
// after the fault must still be in the document, so parsing goes on past the faulty line. A
// deletion section is reported and its key is not kept.
void TestRegistryFile::reportsProblems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("keysKept");

    const QString good = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Harvena]\n");
    QTest::newRow("no header") << good << 1
                               << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("value outside any key")
        << kHeader + u"\"A\"=\"1\"\n" + good << 3
        << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("unterminated text")
        << kHeader + good + u"\"A\"=\"1\n"
        << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("bad dword") << kHeader + good + u"\"A\"=dword:xyz\n"
                               << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("deletion section") << kHeader + u"[-HKEY_CURRENT_USER\\X]\n" + good << 3
                                      << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("stray text") << kHeader + good + u"hello\n"
                                << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("bad hex byte") << kHeader + good + u"\"B\"=hex:1,zz\n"
                                  << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("value name without its opening quote")
        << kHeader + good + u"A\"=\"1\"\n"
        << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
    QTest::newRow("default value with a name after the at sign")
        << kHeader + good + u"@\"A\"=\"1\"\n"
        << 4 << QStringList{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs};
}

void TestRegistryFile::reportsProblems()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QStringList, keysKept);
    const RegistryParseResult result = parseRegistryText(text);
    QVERIFY(!result.ok());
    QCOMPARE(result.problems.constFirst().line, line);
    QStringList keys;
    for (const RegistryKey &key : result.document.keys)
        keys.append(key.path);
    // Keys are compared as a list in document order, so the kept key must also be the only one.
    QCOMPARE(keys, keysKept);
}

// Each document is serialized, passed through UTF-8 and parsed back; the rows hold values that
// escaping or encoding could mangle.
void TestRegistryFile::roundTrips_data()
{
    QTest::addColumn<RegistryDocument>("document");

    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat");
    QTest::newRow("empty") << RegistryDocument{};
    QTest::newRow("quotes and backslashes in names and text")
        << RegistryDocument{{{key, {{u"na\"me\\"_qs, RegistryValue::fromText(u"\\\"x\"\\"_qs)}}}}};
    // Text with a NUL or a line break cannot stay on one quoted line, yet the parser must still
    // bring back exactly the same text.
    QTest::newRow("text with NUL, line breaks and letters of any language") << RegistryDocument{
        {{key,
          {{u"A"_qs, RegistryValue::fromText(QString::fromUtf16(u"abc\0def", 7))},
           {u"B"_qs, RegistryValue::fromText(u"one\r\ntwo"_qs)},
           {u"C"_qs, RegistryValue::fromText(u"diseño 東京"_qs)}}}}};
    // hex(1) data can hold half of a two-unit character, which UTF-8 cannot carry.
    QTest::newRow("text with half of a two-unit character") << RegistryDocument{
        {{key,
          {{u"High"_qs, RegistryValue::fromText(QString(QChar(0xd800)) + u"A"_qs)},
           {u"Low"_qs, RegistryValue::fromText(u"A"_qs + QChar(0xdc00))},
           {u"Pair"_qs, RegistryValue::fromText(u"\U0001F600"_qs)}}}}};
    // The 32-bit limits and zero check that dword writing and signed reading agree at the edges.
    QTest::newRow("numbers at the edges") << RegistryDocument{
        {{key,
          {{u"Min"_qs, RegistryValue::fromNumber(std::numeric_limits<qint32>::min())},
           {u"Max"_qs, RegistryValue::fromNumber(std::numeric_limits<qint32>::max())},
           {u"Zero"_qs, RegistryValue::fromNumber(0)}}}}};
    // A parent key with no values is kept as its own key, and the default value keeps its null
    // name.
    QTest::newRow("other types, default value, several keys")
        << RegistryDocument{{{u"HKEY_LOCAL_MACHINE\\Software"_qs, {}},
                             {key,
                              {{QString(), RegistryValue::fromText(u"default"_qs)},
                               {u"M"_qs, other(u"hex(7):61,00,00,00,00,00"_qs)}}}}};
}

void TestRegistryFile::roundTrips()
{
    QFETCH(RegistryDocument, document);
    // Through UTF-8, as the store writes and reads the file.
    const RegistryParseResult result =
        parseRegistryText(QString::fromUtf8(serializeRegistry(document).toUtf8()));
    QVERIFY2(result.ok(), qPrintable(result.problems.value(0).reason));
    QCOMPARE(result.document, document);
}

// Pins the exact text: the header, each key in brackets followed by its values, and a blank line
// after every key, even an empty one. The quotes and backslashes in Dir are escaped, and 12
// becomes eight lower-case hex digits.
void TestRegistryFile::writesTheExportLayout()
{
    const RegistryDocument document{{{u"HKEY_CURRENT_USER\\Software\\Harvena"_qs, {}},
                                     {u"HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat"_qs,
                                      {{u"Version"_qs, RegistryValue::fromText(u"3.0.0"_qs)},
                                       {u"Dir"_qs, RegistryValue::fromText(u"C:\\q \"x\""_qs)},
                                       {u"Count"_qs, RegistryValue::fromNumber(12)}}}}};
    QCOMPARE(serializeRegistry(document), u"Windows Registry Editor Version 5.00\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software\\Harvena]\n"
                                          "\n"
                                          "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat]\n"
                                          "\"Version\"=\"3.0.0\"\n"
                                          "\"Dir\"=\"C:\\\\q \\\"x\\\"\"\n"
                                          "\"Count\"=dword:0000000c\n"
                                          "\n"_qs);
}

// Random hives whose key paths and value names differ only in letter case, read by the parser
// and built line by line through the document's own look-ups, must give the same document.
void TestRegistryFile::readsAsTheDocumentCallsDo()
{
    const QStringList pathParts = {u"a"_qs,          u"A"_qs,          u"\u00df"_qs, u"\u1e9e"_qs,
                                   u"\U00010400"_qs, u"\U00010428"_qs, u"\u03a3"_qs, u"\u03c2"_qs};
    // A fixed seed makes every run build the same 200 hives, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<qsizetype> part(0, pathParts.size() - 1);
    std::uniform_int_distribution<int> depth(1, 3);
    std::uniform_int_distribution<int> lineKind(0, 3);
    // Each name is one to three parts joined with no separator, so different spellings can meet
    // once case is ignored.
    const auto randomName = [&] {
        QString name;
        for (int i = depth(random); i > 0; --i)
            name += pathParts.at(part(random));
        return name;
    };
    for (int round = 0; round < 200; ++round) {
        QString text = kHeader;
        RegistryDocument expected;
        RegistryKey *current = nullptr;
        for (int line = 0; line < 60; ++line) {
            // The first line of each hive must open a key; after that, a new section comes with a
            // one-in-four chance per line.
            if (!current || lineKind(random) == 0) {
                QString path = u"HKEY_CURRENT_USER"_qs;
                for (int level = depth(random); level > 0; --level)
                    path += u'\\' + randomName();
                text += u'[' + path + u"]\n";
                // ensureKey receives the number of backslashes in the path as its second argument,
                // which gives 2 for a path with two parts under the hive.
                current = &expected.ensureKey(path, int(path.count(u'\\')));
            } else {
                const QString name = randomName();
                const QString value = QString::number(line);
                text += u'"' + name + u"\"=\"" + value + u"\"\n";
                // setEntry serves as the model for how a name repeated in other case behaves, so
                // the parser must agree with it on every line.
                current->setEntry(name, RegistryValue::fromText(value));
            }
        }
        const RegistryParseResult result = parseRegistryText(text);
        QVERIFY(result.ok());
        QCOMPARE(result.document, expected);
    }
}

QTEST_APPLESS_MAIN(TestRegistryFile)
#include "test_registryfile.moc"
