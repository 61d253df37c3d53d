/*
 * Tests how LumbraLink reads the sibling program's registry key from a file-backed RegistryStore,
 * and the free functions built on it: the status text, the command-line marker, the exit caption,
 * the panel-click decision and starting the program through a RecordingShell. init() gives each
 * test a new temporary directory, so every hive file starts out missing. The tests write the hive
 * by hand and then read it back through a link, and they never cache the results between writes.
 */
#include "sibling/lumbralink.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::sibling;
using qm::store::RecordingShell;
using qm::store::RegistryHive;
using qm::store::RegistryStore;

Q_DECLARE_METATYPE(qm::sibling::PanelClickAction)

namespace {

// Lumbra's key written by hand, as Lumbra's installer leaves it; empty `values` writes no key.
bool writeLumbraKey(const RegistryStore &store, const QString &values)
{
    // The local-machine hive file is opened write-only and so truncated. Each call replaces the
    // whole hive, which is how a later call with a null string removes the sibling key again.
    QFile file(store.hiveFilePath(RegistryHive::LocalMachine));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat]\n"
                                  "\"Installed\"=\"1\"\n\n");
    // Only a null string leaves out the sibling key; an empty but non-null one still writes the
    // bracketed key line, only with no values under it.
    if (!values.isNull())
        text += u"[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Lumbra]\n" + values;
    // Returns false when nothing was written. The text always holds at least the program's own
    // key, so a successful write is never empty.
    return file.write(text.toUtf8()) > 0;
}

} // namespace

class TestLumbraLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void detectsLumbra_data();
    void detectsLumbra();
    void readsAfreshAtEveryCall();
    void findsTheMarker_data();
    void findsTheMarker();
    void decidesPanelClicks_data();
    void decidesPanelClicks();
    void startsLumbraAndOpensItsPage();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLumbraLink::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row gives the key's values, or null for no key, and the expected installed flag, status
// text, hand-over folder and executable path. The folder is ProjectDir followed by "_default/in/",
// and the path is InstallDir followed by "lumbra", both joined with no separator added.
void TestLumbraLink::detectsLumbra_data()
{
    QTest::addColumn<QString>("values"); // null: no Lumbra key at all
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("handOver");
    QTest::addColumn<QString>("executable");

    const QString notDetected =
        QStringLiteral("Lumbra was not detected on your system. What is Lumbra?");
    const QString dirs = QStringLiteral("\"InstallDir\"=\"/opt/lumbra/\"\n"
                                        "\"ProjectDir\"=\"/home/u/Lumbra Projects/\"\n");
    QTest::newRow("Installed as the text 1")
        << u"\"Installed\"=\"1\"\n\"CurVer\"=\"2.4\"\n" + dirs << true
        << u"Lumbra Version 2.4 was detected on your system ! "_qs
        << u"/home/u/Lumbra Projects/_default/in/"_qs << u"/opt/lumbra/lumbra"_qs;
    QTest::newRow("Installed as the text 0")
        << u"\"Installed\"=\"0\"\n\"CurVer\"=\"2.4\"\n" + dirs << false << notDetected
        << u"/home/u/Lumbra Projects/_default/in/"_qs << u"/opt/lumbra/lumbra"_qs;
    QTest::newRow("Installed as the number 1")
        << u"\"Installed\"=dword:00000001\n\"CurVer\"=\"2.4\"\n" + dirs << true
        << u"Lumbra Version 2.4 was detected on your system ! "_qs
        << u"/home/u/Lumbra Projects/_default/in/"_qs << u"/opt/lumbra/lumbra"_qs;
    QTest::newRow("Installed missing")
        << u"\"CurVer\"=\"2.4\"\n" + dirs << false << notDetected
        << u"/home/u/Lumbra Projects/_default/in/"_qs << u"/opt/lumbra/lumbra"_qs;
    // A value that starts with a number after a space still counts as installed; with no CurVer
    // the version is empty, which leaves two spaces after "Version".
    QTest::newRow("Installed with a leading number")
        << u"\"Installed\"=\" 2 yes\"\n"_qs << true
        << u"Lumbra Version  was detected on your system ! "_qs << u"_default/in/"_qs
        << u"lumbra"_qs;
    QTest::newRow("Installed as a word") << u"\"Installed\"=\"yes\"\n"_qs << false << notDetected
                                         << u"_default/in/"_qs << u"lumbra"_qs;
    QTest::newRow("CurVer missing, two spaces after Version")
        << u"\"Installed\"=\"1\"\n"_qs << true
        << u"Lumbra Version  was detected on your system ! "_qs << u"_default/in/"_qs
        << u"lumbra"_qs;
    // "/opt/lumbra" + "lumbra" gives "/opt/lumbralumbra", because no separator is inserted.
    QTest::newRow("InstallDir without a final separator stays glued")
        << u"\"Installed\"=\"1\"\n\"CurVer\"=\"2\"\n\"InstallDir\"=\"/opt/lumbra\"\n"_qs << true
        << u"Lumbra Version 2 was detected on your system ! "_qs << u"_default/in/"_qs
        << u"/opt/lumbralumbra"_qs;
    // A binary value is not taken as installed, even though its first byte is 1.
    QTest::newRow("Installed of another type") << u"\"Installed\"=hex:01,00,00,00\n"_qs << false
                                               << notDetected << u"_default/in/"_qs << u"lumbra"_qs;
    // Only the program's own key is written, so every value reads as missing and both paths fall
    // back to their relative tails.
    QTest::newRow("no Lumbra key, only our own")
        << QString() << false << notDetected << u"_default/in/"_qs << u"lumbra"_qs;
}

void TestLumbraLink::detectsLumbra()
{
    QFETCH(QString, values);
    QFETCH(bool, installed);
    QFETCH(QString, status);
    QFETCH(QString, handOver);
    QFETCH(QString, executable);

    const RegistryStore store(m_dir->path());
    QVERIFY(writeLumbraKey(store, values));
    const LumbraLink link(store);
    QCOMPARE(link.lumbraInstalled(), installed);
    QCOMPARE(lumbraStatusText(link.lumbraInstalled(), link.lumbraVersion()), status);
    QCOMPARE(link.handOverFolder(), handOver);
    QCOMPARE(link.executablePath(), executable);
}

// The link is built before the key exists and is reused after each write, so each call has to read
// the store again: the key added later is seen, and so is its removal.
void TestLumbraLink::readsAfreshAtEveryCall()
{
    const RegistryStore store(m_dir->path());
    const LumbraLink link(store);
    QVERIFY(!link.lumbraInstalled());
    QVERIFY(writeLumbraKey(store, u"\"Installed\"=\"1\"\n\"ProjectDir\"=\"/p/\"\n"_qs));
    QVERIFY(link.lumbraInstalled());
    QCOMPARE(link.lumbraProjectDir(), u"/p/"_qs);
    QVERIFY(writeLumbraKey(store, QString()));
    QVERIFY(!link.lumbraInstalled());
    QCOMPARE(link.lumbraProjectDir(), QString());
}

// The marker is matched without regard to case, anywhere inside a single argument, but not across
// two arguments; the caption follows whether it was found.
void TestLumbraLink::findsTheMarker_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("caption");

    QTest::newRow("none") << QStringList{} << false << u"&Exit"_qs;
    QTest::newRow("exact") << QStringList{u"/source:lumbra"_qs} << true << u"Return to Lumbra"_qs;
    QTest::newRow("capitals") << QStringList{u"/SOURCE:LUMBRA"_qs} << true
                              << u"Return to Lumbra"_qs;
    QTest::newRow("inside a word, among others")
        << QStringList{u"--x"_qs, u"abc/Source:Lumbraxyz"_qs} << true << u"Return to Lumbra"_qs;
    QTest::newRow("split over two arguments")
        << QStringList{u"/source:"_qs, u"lumbra"_qs} << false << u"&Exit"_qs;
    QTest::newRow("other source") << QStringList{u"/source:other"_qs} << false << u"&Exit"_qs;
}

void TestLumbraLink::findsTheMarker()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, present);
    QFETCH(QString, caption);
    QCOMPARE(hasLumbraMarker(arguments), present);
    QCOMPARE(exitCaption(hasLumbraMarker(arguments)), caption);
}

// Panel names are matched without regard to case. For the sibling panel, an installed program
// started with the marker gives the waiting message and one started without it is launched. When
// the program is not installed, its web page opens whether or not the marker is there. The web
// panel opens the maker's site either way, and any other panel does nothing.
void TestLumbraLink::decidesPanelClicks_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<PanelClickAction>("action");

    QTest::newRow("installed, started by Lumbra")
        << u"Lumbra"_qs << true << true << PanelClickAction::ShowWaitingMessage;
    QTest::newRow("installed") << u"lumbra"_qs << true << false << PanelClickAction::StartLumbra;
    QTest::newRow("not installed, with the marker")
        << u"LUMBRA"_qs << false << true << PanelClickAction::OpenLumbraWebPage;
    QTest::newRow("not installed")
        << u"Lumbra"_qs << false << false << PanelClickAction::OpenLumbraWebPage;
    QTest::newRow("web panel") << u"web"_qs << true << true << PanelClickAction::OpenMakerWebSite;
    QTest::newRow("other panel") << u"Status"_qs << true << false << PanelClickAction::Nothing;
}

void TestLumbraLink::decidesPanelClicks()
{
    QFETCH(QString, panel);
    QFETCH(bool, installed);
    QFETCH(bool, marker);
    QFETCH(PanelClickAction, action);
    QCOMPARE(panelClickAction(panel, installed, marker), action);
}

// The shell records requests in the order they are made: first the executable from InstallDir,
// shown normally, then the web address, opened without taking focus.
void TestLumbraLink::startsLumbraAndOpensItsPage()
{
    const RegistryStore store(m_dir->path());
    QVERIFY(writeLumbraKey(store, u"\"Installed\"=\"1\"\n\"InstallDir\"=\"/opt/lumbra/\"\n"_qs));
    const LumbraLink link(store);
    RecordingShell shell;
    startLumbra(shell, link);
    openLumbraWebPage(shell);
    QCOMPARE(lumbraWaitingMessage(),
             u"Lumbra is waiting for you. Please peek the neested metatags & keywords and return "
             "to Lumbra."_qs);
    using Request = RecordingShell::Request;
    QCOMPARE(shell.requests(),
             (QList<Request>{{Request::Kind::OpenWithShell, u"/opt/lumbra/lumbra"_qs,
                              qm::store::kShowNormal, std::nullopt},
                             {Request::Kind::OpenWithShell, lumbraWebAddress().toString(),
                              qm::store::kShowNoActivate, std::nullopt}}));
    QCOMPARE(lumbraWebAddress().host(), u"lumbra.example"_qs);
}

QTEST_GUILESS_MAIN(TestLumbraLink)
#include "test_lumbralink.moc"
