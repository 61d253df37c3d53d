/*
 * Tests PageSpill, which appends byte pieces to one temporary file in a given folder and reads
 * them back by Slot, and the codec that turns a CrawledPage into compressed bytes and back. Spill
 * files are found through this process's open descriptors, since the file may have no name in the
 * folder. The tests check that the file appears only on the first write and goes away on clear()
 * or destruction, that each failure carries a kind and a message, and that a temporary file-size
 * limit makes a write fail part-way without losing earlier pieces. Damaged codec input in several
 * shapes must be refused.
 */
#include "site/crawledpagecodec.h"
#include "site/pagespill.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

using namespace qm::site;

namespace {

// The files this process holds open in the folder: a temporary file may have no name there.
QStringList spillFiles(const QTemporaryDir &dir)
{
    // The canonical path is used because descriptor links show resolved paths; the trailing slash
    // keeps a sibling folder whose name merely begins with the same text from matching.
    const QString folder = QDir(dir.path()).canonicalPath() + u'/';
    QStringList files;
    // Each entry is a link to whatever that descriptor refers to; QDir::System also lists entries
    // whose target no longer exists, as a removed file's does.
    const QDir handles(QStringLiteral("/proc/self/fd"));
    for (const QString &handle : handles.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(handles.filePath(handle));
        if (target.startsWith(folder))
            files.append(target);
    }
    return files;
}

QByteArray randomBytes(qsizetype size)
{
    // The buffer is left uninitialized because every byte is overwritten at once with a random
    // value from 0 to 255.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Limits the size of every file this process writes, for the lifetime of the value; writing
// past it fails with "File too large" instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first, so going past the limit makes write fail instead of ending the
    // process; only the soft limit is lowered and the hard one is kept. ok() is false when
    // setrlimit refuses the new value.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The old limit is restored while SIGXFSZ is still ignored, and only then is the old handler
    // put back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Every field differs from its default, including an empty link, a non-ASCII link and a tag with
// empty parts, so a round trip can lose none unnoticed.
CrawledPage fullPage()
{
    CrawledPage page;
    page.ok = true;
    page.disallowed = true;
    page.status = 404;
    page.reason = QStringLiteral("HTTP 404 Not Found");
    page.address = QStringLiteral("http://site.example/a/../b.html");
    page.finalAddress = QStringLiteral("http://site.example/b.html");
    page.html = false;
    page.links = {QStringLiteral("c.html"), QString(), QStringLiteral("diseño/ü.html")};
    page.tags = {{3, QStringLiteral("<meta name=\"a\" content=\"b\">"), QStringLiteral("a"),
                  QStringLiteral("b"), QStringLiteral("http://site.example/b.html")},
                 {0, QStringLiteral("<meta name=\"x\">"), QStringLiteral("x"), QString(), {}}};
    return page;
}

// CrawledPage is compared field by field here.
bool samePage(const CrawledPage &a, const CrawledPage &b)
{
    return a.ok == b.ok && a.disallowed == b.disallowed && a.status == b.status &&
           a.reason == b.reason && a.address == b.address && a.finalAddress == b.finalAddress &&
           a.html == b.html && a.links == b.links && a.tags == b.tags;
}

} // namespace

class TestPageSpill : public QObject
{
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::newRow("one piece") << QList<QByteArray>{QByteArrayLiteral("page")};
        QTest::newRow("empty pieces among others") << QList<QByteArray>{
            QByteArray(), QByteArrayLiteral("a"), QByteArray(), QByteArrayLiteral("bc")};
        // 3 << 20 is 3,145,728 bytes, mixed with a single byte and a 70000-byte piece.
        QTest::newRow("large binary pieces")
            << QList<QByteArray>{randomBytes(3 << 20), randomBytes(1), randomBytes(70000)};
    }
    void readsBackWhatWasWritten()
    {
        QFETCH(QList<QByteArray>, pieces);
        QTemporaryDir dir;
        PageSpill spill(dir.path());
        QVERIFY(spillFiles(dir).isEmpty()); // made on the first write only
        QList<PageSpill::Slot> places;
        for (const QByteArray &piece : pieces) {
            // The result converts to true and holds a Slot on success, or otherwise carries an
            // error kind and text.
            const auto slot = spill.write(piece);
            QVERIFY2(slot, qPrintable(slot.errorText()));
            places.append(*slot);
        }
        // All pieces, empty ones included, share the one file.
        QCOMPARE(spillFiles(dir).size(), 1);
        // Read back last to first, each twice.
        for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
            for (int twice = 0; twice < 2; ++twice) {
                // Reading a slot twice gives the same bytes, so a read neither consumes nor moves
                // anything.
                const auto bytes = spill.read(places.at(i));
                QVERIFY2(bytes, qPrintable(bytes.errorText()));
                QCOMPARE(*bytes, pieces.at(i));
            }
        }
        spill.clear();
        QVERIFY(spillFiles(dir).isEmpty());
        // After clear(), even the first slot handed out is unknown.
        QCOMPARE(spill.read(places.constFirst()).kind(), SpillError::NoSuchSlot);
    }

    void fileIsRemovedWithTheSpill()
    {
        QTemporaryDir dir;
        {
            PageSpill spill(dir.path());
            QVERIFY(spill.write(QByteArrayLiteral("page")));
            QCOMPARE(spillFiles(dir).size(), 1);
        }
        // Leaving the scope destroys the spill, which removes its file.
        QVERIFY(spillFiles(dir).isEmpty());
    }

    void folderThatCannotHoldTheFileIsReported()
    {
        QTemporaryDir dir;
        // A folder inside an existing temporary folder that is never created.
        const QString missing = dir.filePath(QStringLiteral("no-such-folder"));
        QVERIFY(QDir(dir.path()).exists());
        PageSpill spill(missing);
        const auto slot = spill.write(QByteArrayLiteral("page"));
        QVERIFY(!slot);
        QCOMPARE(slot.kind(), SpillError::CannotCreate);
        // The message names the folder with the platform's own separators.
        QVERIFY2(slot.errorText().contains(QDir::toNativeSeparators(missing)),
                 qPrintable(slot.errorText()));
        // Nothing was written, so the size stays 0.
        QCOMPARE(spill.size(), 0);
    }

    // A write that fails part-way (the file may grow no more) is reported; what was written
    // before stays readable, and a later write that fits overwrites the broken part.
    void failedWriteIsReportedAndLosesNothingBefore()
    {
        QTemporaryDir dir;
        PageSpill spill(dir.path());
        const QByteArray first = randomBytes(3000);
        const QByteArray second = randomBytes(3000);
        const QByteArray tooLarge = randomBytes(6000);
        QList<PageSpill::Slot> places;
        {
            // The first two pieces bring the file to 6000 bytes; the third would bring it to
            // 12000, past 8192, so its write stops after 2192 bytes.
            FileSizeLimit limit(8192);
            QVERIFY(limit.ok());
            for (const QByteArray &piece : {first, second}) {
                const auto slot = spill.write(piece);
                QVERIFY2(slot, qPrintable(slot.errorText()));
                places.append(*slot);
            }
            const auto refused = spill.write(tooLarge);
            QVERIFY(!refused);
            QCOMPARE(refused.kind(), SpillError::CannotWrite);
            QVERIFY2(refused.errorText().contains(QStringLiteral("cannot write")),
                     qPrintable(refused.errorText()));
            // The size stays at the end of the last good write, not at what the failed write left
            // in the file.
            QCOMPARE(spill.size(), 6000);
        }
        // With the limit lifted, the same piece goes in at offset 6000, over the bytes the failed
        // write left.
        const auto third = spill.write(tooLarge);
        QVERIFY2(third, qPrintable(third.errorText()));
        QCOMPARE(third->offset, 6000);
        QCOMPARE(*spill.read(places.at(0)), first);
        QCOMPARE(*spill.read(places.at(1)), second);
        QCOMPARE(*spill.read(*third), tooLarge);
    }

    void slotOutsideTheFileIsRefused()
    {
        QTemporaryDir dir;
        PageSpill spill(dir.path());
        const auto slot = spill.write(QByteArrayLiteral("page"));
        QVERIFY(slot);
        // One byte past the end of the only piece is refused rather than read short.
        const auto pastTheEnd = spill.read({slot->offset, slot->size + 1});
        QCOMPARE(pastTheEnd.kind(), SpillError::NoSuchSlot);
        QVERIFY(!pastTheEnd.errorText().isEmpty());
        // A default-constructed slot is refused in the same way.
        QCOMPARE(spill.read({}).kind(), SpillError::NoSuchSlot);
    }

    void crawledPageComesBackWhole()
    {
        const CrawledPage page = fullPage();
        const auto decoded = decodeCrawledPage(encodeCrawledPage(page));
        QVERIFY(decoded);
        QVERIFY(samePage(*decoded, page));
        // A default page must also come back equal.
        const auto empty = decodeCrawledPage(encodeCrawledPage(CrawledPage()));
        QVERIFY(empty);
        QVERIFY(samePage(*empty, CrawledPage()));
    }

    void damagedPageBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = encodeCrawledPage(fullPage());
        // encodeCrawledPage produces qCompress data, so qUncompress gives the plain layout the
        // rows below damage.
        const QByteArray plain = qUncompress(whole);
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("not compressed") << plain;
        // Five bytes are cut and the rest is compressed again, so the compression itself is intact
        // and only the layout is short.
        QTest::newRow("cut short") << qCompress(plain.left(plain.size() - 5));
        QTest::newRow("with bytes after it") << qCompress(plain + QByteArrayLiteral("xx"));
        QByteArray otherLayout = plain;
        // Only the first byte of the plain layout is changed.
        otherLayout[0] = char(otherLayout[0] + 1);
        QTest::newRow("another layout") << qCompress(otherLayout);
    }
    void damagedPageBytesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeCrawledPage(bytes));
    }
};

QTEST_GUILESS_MAIN(TestPageSpill)
#include "test_pagespill.moc"
