/*
 * Checks the helpers that record an installation in the registry store: ensureUserMarkerKey makes
 * sure a current-user key exists, and writeInstallValues writes Version, InstallDir and Owner
 * under a local-machine key. Each test builds a RegistryStore on a fresh temporary folder and
 * calls the two helpers in that order. It then inspects the written hive file text or reads the
 * values back through the store.
 */
#include "store/installrecord.h"
#include "store/programinfo.h"
#include "store/registrystore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

class TestInstallRecord : public QObject
{
    Q_OBJECT

private slots:
    void writesTheRecord_data();
    void writesTheRecord();
    void keepsAnExistingMarkerKey();
};

// Each row pairs the executable argument with the Owner text expected from it: the folder part is
// dropped, letter case is kept, a single extension is replaced by .exe, and a digit-only name
// still comes back as text.
void TestInstallRecord::writesTheRecord_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("owner");

    QTest::newRow("persona link") << u"harvena"_qs << u"harvena.exe"_qs;
    QTest::newRow("full path, letter case kept") << u"/usr/bin/Rankodex"_qs << u"Rankodex.exe"_qs;
    QTest::newRow("one extension removed") << u"quillomat.bin"_qs << u"quillomat.exe"_qs;
    QTest::newRow("renamed program") << u"my-tool"_qs << u"my-tool.exe"_qs;
    QTest::newRow("a numeric name stays text") << u"2024"_qs << u"2024.exe"_qs;
}

void TestInstallRecord::writesTheRecord()
{
    QFETCH(QString, executable);
    QFETCH(QString, owner);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const RegistryStore store(dir.path());
    ensureUserMarkerKey(store);
    writeInstallValues(store, executable, u"/opt/quillomat/"_qs);

    // The marker key must exist even though nothing else in this test writes to the current-user
    // hive.
    QVERIFY(store.keyExists(RegistryHive::CurrentUser, u"Software\\Harvena"_qs));
    // Comparing the whole file also pins that every parent of the install key is written as its
    // own empty section ahead of it.
    QFile file(store.hiveFilePath(RegistryHive::LocalMachine));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The three values as texts, in the order they are written.
    QCOMPARE(QString::fromUtf8(file.readAll()),
             u"Windows Registry Editor Version 5.00\n\n"
             "[HKEY_LOCAL_MACHINE\\Software]\n\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Vandrel]\n\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Vandrel\\Quillomat]\n"
             "\"Version\"=\"" +
                 versionText() + u"\"\n\"InstallDir\"=\"/opt/quillomat/\"\n\"Owner\"=\"" + owner +
                 u"\"\n\n");
}

// Starts from a hand-written current-user hive that already holds the marker key, and from an
// Owner value left by an earlier install.
void TestInstallRecord::keepsAnExistingMarkerKey()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const RegistryStore store(dir.path());
    // A value and a comment that a rewrite would drop show that the key is left as it is.
    const QByteArray userHive = "Windows Registry Editor Version 5.00\n\n; by hand\n"
                                "[HKEY_CURRENT_USER\\Software\\Harvena]\n\"Mine\"=\"x\"\n";
    QFile user(store.hiveFilePath(RegistryHive::CurrentUser));
    QVERIFY(user.open(QIODevice::WriteOnly) && user.write(userHive) == userHive.size());
    user.close();
    // A stale Owner value shows that writeInstallValues replaces an existing value instead of
    // keeping it.
    store.writeValue(RegistryHive::LocalMachine, QString::fromUtf16(kInstallKey), u"Owner"_qs,
                     u"old.exe"_qs);

    ensureUserMarkerKey(store);
    writeInstallValues(store, u"pathomir"_qs, u"/srv/q/"_qs);

    QVERIFY(user.open(QIODevice::ReadOnly));
    QCOMPARE(user.readAll(), userHive);
    const QString key = QString::fromUtf16(kInstallKey);
    // Owner is derived again from the new executable name, so pathomir gives pathomir.exe and the
    // earlier text is gone.
    QCOMPARE(store.readValue(RegistryHive::LocalMachine, key, u"Owner"_qs),
             QVariant(u"pathomir.exe"_qs));
    QCOMPARE(store.readValue(RegistryHive::LocalMachine, key, u"InstallDir"_qs),
             QVariant(u"/srv/q/"_qs));
    QCOMPARE(store.readValue(RegistryHive::LocalMachine, key, u"Version"_qs),
             QVariant(versionText()));
}

QTEST_GUILESS_MAIN(TestInstallRecord)
#include "test_installrecord.moc"
