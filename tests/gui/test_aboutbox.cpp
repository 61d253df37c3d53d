/*
 * Widget tests for the About box. Its caption and title follow the persona title set on the
 * AppSession singleton, clicks on its link labels send an OpenDocument request to the shell, and
 * OK destroys the box. RecordingShell keeps each request passed to it, so the tests read
 * shell.requests().
 */
#include "gui/common/appsession.h"
#include "gui/common/weblinks.h"
#include "gui/shell/aboutbox.h"
#include "store/recordingshell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using qm::gui::AboutBox;
using qm::gui::AppSession;
using qm::store::RecordingShell;

class TestAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void captionAndTitleFollowThePersona_data();
    void captionAndTitleFollowThePersona();
    void linksGoToTheShellAndTheBoxStays_data();
    void linksGoToTheShellAndTheBoxStays();
    void okUnloadsTheBox();
};

void TestAboutBox::captionAndTitleFollowThePersona_data()
{
    QTest::addColumn<QString>("persona");
    QTest::addColumn<int>("titleLeft");
    // The first two personas share one title position; only the third starts further left.
    QTest::newRow("Rankodex") << "Rankodex" << 1170 / 15;
    QTest::newRow("Harvena") << "Harvena" << 1170 / 15;
    QTest::newRow("Pathomir starts further left") << "Pathomir" << 240 / 15;
}

void TestAboutBox::captionAndTitleFollowThePersona()
{
    QFETCH(QString, persona);
    QFETCH(int, titleLeft);
    // The persona is set before the box is built.
    AppSession::instance().setPersonaTitle(persona);
    RecordingShell shell;
    AboutBox box(shell);
    box.show();
    // Geometry is checked only after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("About ") + persona);
    QCOMPARE(box.titleLabel()->text(), persona);
    QCOMPARE(box.titleLabel()->x(), titleLeft);
    // The title fits inside the box.
    QVERIFY(box.titleLabel()->geometry().right() < box.width());
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label10"))->text(),
             QStringLiteral("Version:  Apr 30 - 2007"));
}

void TestAboutBox::linksGoToTheShellAndTheBoxStays_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("target");
    QTest::newRow("title") << "Label3" << qm::gui::WebLinks::makerSite();
    QTest::newRow("web address") << "Label4" << qm::gui::WebLinks::makerSite();
    QTest::newRow("e-mail") << "Label11" << qm::gui::WebLinks::supportMailTarget();
}

void TestAboutBox::linksGoToTheShellAndTheBoxStays()
{
    QFETCH(QString, label);
    QFETCH(QString, target);
    RecordingShell shell;
    AboutBox box(shell);
    // The box lives on the stack here, so delete-on-close is turned off to keep a close from
    // deleting it.
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Each click is expected to send exactly one request, with no other effect.
    QTest::mouseClick(box.findChild<QLabel *>(label), Qt::LeftButton);
    QCOMPARE(shell.requests().size(), 1);
    QCOMPARE(shell.requests().at(0).kind, RecordingShell::Request::Kind::OpenDocument);
    QCOMPARE(shell.requests().at(0).target, target);
    QVERIFY(target.contains(QStringLiteral(".example")));
    // Following a link leaves the box open.
    QVERIFY(box.isVisible());
}

void TestAboutBox::okUnloadsTheBox()
{
    RecordingShell shell;
    // QPointer becomes null when the box is deleted, which is how the test sees OK destroy it.
    QPointer<AboutBox> box = new AboutBox(shell);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // QTRY_VERIFY keeps the event loop running, since the deletion is deferred.
    QTRY_VERIFY(!box);
    // OK sends no request to the shell.
    QVERIFY(shell.requests().isEmpty());
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
