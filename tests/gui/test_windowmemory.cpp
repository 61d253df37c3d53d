/*
 * Drives WindowMemory through simulated starts of the program. Each start builds the same widget
 * and attaches a WindowMemory backed by a RegistryStore in a temporary folder. The next start
 * reads whatever the last one kept. init deletes the current-user hive file before every test, so
 * no test sees values left by another. The window tests check that geometry and the maximised
 * state come back, and the last test checks the per-caption save folder helpers against the same
 * store.
 */
#include "gui/common/savefolders.h"
#include "gui/common/windowmemory.h"
#include "store/registrystore.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

using qm::gui::WindowMemory;
using qm::store::RegistryStore;

// A window's size, place and maximised state kept in the registry store between starts.
class TestWindowMemory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call yields an identical widget with the same object name, minimum size and starting
    // size, so a window made later stands for the same window on a new start. 300 by 200 is the
    // designed size the tests expect when nothing was kept.
    std::unique_ptr<QWidget> window() const
    {
        auto widget = std::make_unique<QWidget>();
        widget->setObjectName(QStringLiteral("frmRemembered"));
        widget->setMinimumSize(200, 150);
        widget->resize(300, 200);
        return widget;
    }

    // Shows a window, lets `change` place it, closes it: one start of the program.
    void oneStart(const std::function<void(QWidget &)> &change) const
    {
        auto widget = window();
        // Attached before show, as at the start of a program; a fresh RegistryStore over the same
        // folder is made each time, so only the hive on disk carries values from one start to the
        // next.
        new WindowMemory(*widget, RegistryStore(m_dir.path()));
        widget->show();
        // Waiting for exposure lets the window system settle the first geometry before `change`
        // moves it.
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        change(*widget);
        widget->close();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // QtTest calls init before each test function; removing the hive file wipes everything
        // earlier tests kept.
        QFile::remove(
            RegistryStore(m_dir.path()).hiveFilePath(qm::store::RegistryHive::CurrentUser));
    }

    void nothingKeptLeavesTheDesignedSize()
    {
        auto widget = window();
        auto *memory = new WindowMemory(*widget, RegistryStore(m_dir.path()));
        // restore() reports false when the store holds nothing for this window, and the widget
        // must keep its 300 by 200.
        QVERIFY(!memory->restore());
        QCOMPARE(widget->size(), QSize(300, 200));
    }

    void sizeAndPlaceComeBackAfterARestart()
    {
        oneStart([](QWidget &widget) {
            widget.setGeometry(40, 50, 420, 330);
            // QTRY_COMPARE polls until the window system has really applied the new geometry, so
            // the values kept are the requested ones.
            QTRY_COMPARE(widget.geometry(), QRect(40, 50, 420, 330));
        });
        auto widget = window();
        new WindowMemory(*widget, RegistryStore(m_dir.path()));
        // No restore() call here: constructing the memory alone must bring back the 420 by 330
        // window at 40, 50.
        QCOMPARE(widget->geometry(), QRect(40, 50, 420, 330));
    }

    void aPlaceOffTheScreenKeepsOnlyTheSize()
    {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        const RegistryStore registry(m_dir.path());
        const QString key = WindowMemory::keyFor(*window());
        const auto write = [&](const QString &name, int value) {
            registry.writeValue(qm::store::RegistryHive::CurrentUser, key, name, value);
        };
        // As a window on a second screen, gone since, would have left it.
        write(QStringLiteral("Left"), room.right() + 500);
        write(QStringLiteral("Top"), 10);
        write(QStringLiteral("Width"), 250);
        write(QStringLiteral("Height"), room.height() + 400);
        write(QStringLiteral("Maximized"), 0);
        auto widget = window();
        const QPoint designedPlace = widget->pos();
        new WindowMemory(*widget, registry);
        // Worked case: with an available area of 1920 by 1040 at the origin, Left is 2419 and
        // Height 1440; the place is dropped, the width 250 kept and the height cut to 1040.
        QCOMPARE(widget->pos(), designedPlace);
        QCOMPARE(widget->size(), QSize(250, room.height())); // held to the screen
    }

    void maximisedComesBackMaximised()
    {
        oneStart([](QWidget &widget) {
            widget.showMaximized();
            QTRY_VERIFY(widget.isMaximized());
        });
        auto widget = window();
        new WindowMemory(*widget, RegistryStore(m_dir.path()));
        // The widget is never shown, so the state flag, rather than a visible maximised window, is
        // what shows the restore.
        QVERIFY(widget->windowState().testFlag(Qt::WindowMaximized));
    }

    // A save dialog opens in the folder it last saved to, each dialog its own; a folder that
    // is gone leaves the proposal as it was.
    void aSaveDialogOpensWhereItLastSaved()
    {
        using qm::gui::keepSaveFolder;
        using qm::gui::proposedInKeptFolder;
        const RegistryStore registry(m_dir.path());
        const QString caption = QStringLiteral("Save SERP Data");
        // Before anything is kept the proposal comes back untouched.
        QCOMPARE(proposedInKeptFolder(registry, caption, u"serp.xls"_qs), u"serp.xls"_qs);
        QTemporaryDir chosen;
        keepSaveFolder(registry, caption, chosen.filePath(QStringLiteral("first.xls")));
        // Only the file name of the proposal survives; its folder is replaced by the kept one.
        QCOMPARE(proposedInKeptFolder(registry, caption, u"/elsewhere/serp.xls"_qs),
                 chosen.filePath(QStringLiteral("serp.xls")));
        // A different caption has its own entry, so it still gets its proposal unchanged.
        QCOMPARE(proposedInKeptFolder(registry, u"Save Keywords"_qs, u"keys.txt"_qs),
                 u"keys.txt"_qs);
        keepSaveFolder(registry, caption, QString()); // a cancelled dialog keeps nothing
        QCOMPARE(proposedInKeptFolder(registry, caption, u"serp.xls"_qs),
                 chosen.filePath(QStringLiteral("serp.xls")));
        chosen.remove();
        // Once the kept folder no longer exists, the proposal is again returned as given.
        QCOMPARE(proposedInKeptFolder(registry, caption, u"serp.xls"_qs), u"serp.xls"_qs);
    }
};

QTEST_MAIN(TestWindowMemory)
#include "test_windowmemory.moc"
