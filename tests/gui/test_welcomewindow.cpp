/*
 * Tests the welcome window shown at start. The executable name given to WelcomeWindow picks a
 * persona, which sets the title, the welcome label, the session's persona title, the icon's left
 * position and the run button's picture. The run, Rankodex and Pathomir buttons each emit
 * startChosen with a StartAction, store the matching text in the AppSession singleton and hide the
 * window, while closing it emits dismissed instead. Other tests check the fixed size, the hover
 * highlight blocks, caption fonts and a window built with no pictures.
 */
#include "gui/common/appsession.h"
#include "gui/common/pictures.h"
#include "gui/shell/welcomewindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using qm::gui::AppSession;
using qm::gui::WelcomeWindow;
using qm::store::StartAction;

// Lets StartAction sit in a test data column and be read back from a QSignalSpy argument with
// value<StartAction>().
Q_DECLARE_METATYPE(qm::store::StartAction)

class TestWelcomeWindow : public QObject
{
    Q_OBJECT
private slots:
    // The window writes the persona title and start action into the shared AppSession, so each
    // test starts from a reset one.
    void init() { AppSession::instance().reset(); }
    void personaFromExecutableName_data();
    void personaFromExecutableName();
    void unknownNameKeepsTheRunButtonsDesignPicture();
    void buttonsSetTheStartAction_data();
    void buttonsSetTheStartAction();
    void closeBoxDismissesWithoutStartAction();
    void offersNoMaximiseButton();
    void hoverShowsTheBlockBehindTheButton();
    void buttonCaptionSizes_data();
    void buttonCaptionSizes();
    void missingPicturesLeaveTheirPlaceEmpty();
};

void TestWelcomeWindow::personaFromExecutableName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("iconLeftTwips");
    QTest::addColumn<QString>("runPicture");
    // Names match without regard to case and after any folder part, so "/opt/q/HaRvEnA" gives the
    // same persona as "harvena"; a name matching no persona falls back to the Quillomat title with
    // its own icon place and run.png.
    QTest::newRow("harvena lower case") << "harvena"
                                        << "Harvena" << 7920 << "run-harvena.png";
    QTest::newRow("harvena mixed case with path") << "/opt/q/HaRvEnA"
                                                  << "Harvena" << 7920 << "run-harvena.png";
    QTest::newRow("rankodex") << "RANKODEX"
                              << "Rankodex" << 7700 << "run-rankodex.png";
    QTest::newRow("pathomir") << "pathomir"
                              << "Pathomir" << 7400 << "run-pathomir.png";
    QTest::newRow("quillomat") << "quillomat"
                               << "Quillomat" << 8000 << "runtolvo.png";
    QTest::newRow("renamed program") << "myseotool"
                                     << "Quillomat" << 6660 << "run.png";
}

void TestWelcomeWindow::personaFromExecutableName()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QFETCH(int, iconLeftTwips);
    QFETCH(QString, runPicture);
    WelcomeWindow window(executable);
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblWelcome"))->text(), title);
    QCOMPARE(AppSession::instance().personaTitle(), title);
    // The left edge is given in twips and divided by 15 to compare with pixels: 7920 twips is 528
    // pixels.
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Img1"))->x(), iconLeftTwips / 15);
    const QImage expected = qm::gui::loadPicture(runPicture).toImage();
    QVERIFY(!expected.isNull());
    // The icon is drawn at the picture's own size and converted to the same pixel format, so the
    // comparison is pixel for pixel.
    QCOMPARE(window.runButton()
                 ->icon()
                 .pixmap(expected.size())
                 .toImage()
                 .convertToFormat(expected.format()),
             expected);
}

void TestWelcomeWindow::unknownNameKeepsTheRunButtonsDesignPicture()
{
    WelcomeWindow renamed(QStringLiteral("renamed"));
    WelcomeWindow harvena(QStringLiteral("harvena"));
    const QSize size(120, 20);
    // An unknown name keeps a run picture that differs from a persona's, and pic1 still has its
    // picture.
    QVERIFY(renamed.runButton()->icon().pixmap(size).toImage() !=
            harvena.runButton()->icon().pixmap(size).toImage());
    QVERIFY(!renamed.findChild<QLabel *>(QStringLiteral("pic1"))->pixmap().isNull());
}

void TestWelcomeWindow::buttonsSetTheStartAction_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<StartAction>("action");
    QTest::addColumn<QString>("actionText");
    // The run button chooses None and stores empty text; Command2 and Command1 store "A" and "M".
    QTest::newRow("run") << "cmdRun" << StartAction::None << "";
    QTest::newRow("rankodex") << "Command2" << StartAction::SerpAnalysis << "A";
    QTest::newRow("pathomir") << "Command1" << StartAction::SiteAnalysis << "M";
}

void TestWelcomeWindow::buttonsSetTheStartAction()
{
    QFETCH(QString, button);
    QFETCH(StartAction, action);
    QFETCH(QString, actionText);
    // A leftover value shows that each click overwrites the stored start action, the run button's
    // empty text included.
    AppSession::instance().setStartAction(QStringLiteral("stale"));
    WelcomeWindow window(QStringLiteral("harvena"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy chosen(&window, &WelcomeWindow::startChosen);
    QSignalSpy dismissed(&window, &WelcomeWindow::dismissed);
    QTest::mouseClick(window.findChild<QAbstractButton *>(button), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<StartAction>(), action);
    QCOMPARE(AppSession::instance().startAction(), actionText);
    // A chosen start hides the window without counting as a dismissal.
    QVERIFY(!window.isVisible());
    QCOMPARE(dismissed.count(), 0);
}

void TestWelcomeWindow::closeBoxDismissesWithoutStartAction()
{
    WelcomeWindow window(QStringLiteral("quillomat"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy chosen(&window, &WelcomeWindow::startChosen);
    QSignalSpy dismissed(&window, &WelcomeWindow::dismissed);
    // Closing without a choice emits dismissed once and no start.
    window.close();
    QCOMPARE(dismissed.count(), 1);
    QCOMPARE(chosen.count(), 0);
}

void TestWelcomeWindow::offersNoMaximiseButton()
{
    // Its size is fixed: the window manager is told to offer a title and a close box only.
    WelcomeWindow window(QStringLiteral("quillomat"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Qt::WindowFlags flags = window.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the size fixed.
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

void TestWelcomeWindow::hoverShowsTheBlockBehindTheButton()
{
    WelcomeWindow window(QStringLiteral("rankodex"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QAbstractButton *> buttons = {window.rankodexButton(), window.runButton(),
                                              window.pathomirButton()};
    for (QAbstractButton *button : buttons) {
        // Each button in turn gets an enter event five pixels inside it; only its own block shows
        // and the other two stay hidden.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button, &enter);
        for (QAbstractButton *other : buttons)
            QCOMPARE(window.highlightFor(other)->isVisible(), other == button);
        // The block sticks out past its button as a dark red edge.
        QVERIFY(!button->geometry().contains(window.highlightFor(button)->geometry()));
    }
    // A move over the window at (2, 2), away from every button, hides all three blocks.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), window.mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    for (QAbstractButton *button : buttons)
        QVERIFY(!window.highlightFor(button)->isVisible());
}

void TestWelcomeWindow::buttonCaptionSizes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("pointSize");
    // Each caption is checked for text, point size and bold weight.
    QTest::newRow("Rankodex") << "Command2"
                              << "Rankodex" << 9.75;
    QTest::newRow("Pathomir") << "Command1"
                              << "Pathomir" << 8.25;
}

void TestWelcomeWindow::buttonCaptionSizes()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(qreal, pointSize);
    WelcomeWindow window(QStringLiteral("quillomat"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *found = window.findChild<QToolButton *>(button);
    QVERIFY(found);
    QCOMPARE(found->text(), caption);
    QCOMPARE(found->font().pointSizeF(), pointSize);
    QVERIFY(found->font().bold());
}

void TestWelcomeWindow::missingPicturesLeaveTheirPlaceEmpty()
{
    QTemporaryDir empty;
    // Pictures are looked for in an empty folder only while this window is built; the variable is
    // removed right after, so later tests find their pictures again.
    qputenv("QUILLOMAT_IMAGES_DIR", empty.path().toLocal8Bit());
    WelcomeWindow window(QStringLiteral("pathomir"));
    qunsetenv("QUILLOMAT_IMAGES_DIR");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Pathomir"));
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("Img1"))->pixmap().isNull());
    // With no pictures the icon label and the run icon are empty, yet the run button still emits
    // startChosen.
    QVERIFY(window.runButton()->icon().isNull());
    QSignalSpy chosen(&window, &WelcomeWindow::startChosen);
    QTest::mouseClick(window.runButton(), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
}

// Creates the application and runs every test slot in declaration order.
QTEST_MAIN(TestWelcomeWindow)
#include "test_welcomewindow.moc"
