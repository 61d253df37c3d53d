/*
 * Checks the persona lookup and its helpers: personaFor picks a title, banner and icon pictures
 * with their left offsets, and a run-button picture from an executable name. picturePath joins a
 * folder with one of those relative picture paths, and startActionFromText and startActionText
 * convert start actions to and from text. Every test is data-driven and calls only free functions,
 * so no application object is created.
 */
#include "store/persona.h"
#include "store/programinfo.h"

#include <QTest>

using namespace qm::store;

class TestPersona : public QObject
{
    Q_OBJECT

private slots:
    void choosesByExecutableName_data();
    void choosesByExecutableName();
    void placesPicturesInTheFolder_data();
    void placesPicturesInTheFolder();
    void readsStartActions_data();
    void readsStartActions();
};

// The rows show the match rules: the folder part and one extension are stripped and case is
// ignored, then the name is compared whole. A renamed copy, or a name that only contains a persona
// name, gets the default persona with an empty run-button picture and its own icon offset.
void TestPersona::choosesByExecutableName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<int>("bannerLeft");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("iconLeft");
    QTest::addColumn<QString>("runButton");

    QTest::newRow("quillomat") << u"quillomat"_qs << u"Quillomat"_qs << u"images/quillomat.gif"_qs
                               << 1400 << u"images/tolvo.gif"_qs << 8000
                               << u"images/runtolvo.gif"_qs;
    QTest::newRow("Harvena in mixed case")
        << u"HarVena"_qs << u"Harvena"_qs << u"images/harvena.gif"_qs << 1100
        << u"images/tolvo.gif"_qs << 7920 << u"images/run-harvena.gif"_qs;
    QTest::newRow("rankodex from a path")
        << u"/usr/local/bin/rankodex"_qs << u"Rankodex"_qs << u"images/Rankodex.gif"_qs << 900
        << u"images/glimt.gif"_qs << 7700 << u"images/run-rankodex.gif"_qs;
    QTest::newRow("PATHOMIR with an extension")
        << u"PATHOMIR.exe"_qs << u"Pathomir"_qs << u"images/Pathomir.gif"_qs << 1200
        << u"images/Spider3.jpg"_qs << 7400 << u"images/run-pathomir.gif"_qs;
    QTest::newRow("renamed program gets the fallback")
        << u"quillomat-old"_qs << u"Quillomat"_qs << u"images/quillomat.gif"_qs << 1400
        << u"images/tolvo.gif"_qs << 6660 << QString();
    QTest::newRow("a persona name inside a longer name does not count")
        << u"myharvena"_qs << u"Quillomat"_qs << u"images/quillomat.gif"_qs << 1400
        << u"images/tolvo.gif"_qs << 6660 << QString();
}

// Each field is compared on its own so that a failure names the field that differs.
void TestPersona::choosesByExecutableName()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QFETCH(QString, banner);
    QFETCH(int, bannerLeft);
    QFETCH(QString, icon);
    QFETCH(int, iconLeft);
    QFETCH(QString, runButton);

    const Persona persona = personaFor(executable);
    QCOMPARE(persona.title, title);
    QCOMPARE(persona.bannerPicture, banner);
    QCOMPARE(persona.bannerLeft, bannerLeft);
    QCOMPARE(persona.iconPicture, icon);
    QCOMPARE(persona.iconLeft, iconLeft);
    QCOMPARE(persona.runButtonPicture, runButton);
}

// The folder may or may not end with a separator; either way exactly one separator joins it to the
// picture path, and the root folder keeps its single slash.
void TestPersona::placesPicturesInTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder with separator") << u"/opt/q/"_qs << u"/opt/q/images/harvena.gif"_qs;
    QTest::newRow("folder without separator") << u"/opt/q"_qs << u"/opt/q/images/harvena.gif"_qs;
    QTest::newRow("root folder") << u"/"_qs << u"/images/harvena.gif"_qs;
}

void TestPersona::placesPicturesInTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    // A persona's banner picture serves as a known relative path, so this test also depends on
    // personaFor returning that picture.
    QCOMPARE(picturePath(folder, personaFor(u"harvena"_qs).bannerPicture), expected);
}

// Only a single letter A or M, in either case, maps to an action. Empty or longer text maps to
// None, which writes back as empty text, while the other actions write back in upper case.
void TestPersona::readsStartActions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<StartAction>("action");
    QTest::addColumn<QString>("writtenBack");

    QTest::newRow("empty") << QString() << StartAction::None << QString();
    QTest::newRow("A") << u"A"_qs << StartAction::SerpAnalysis << u"A"_qs;
    QTest::newRow("a in lower case") << u"a"_qs << StartAction::SerpAnalysis << u"A"_qs;
    QTest::newRow("m in lower case") << u"m"_qs << StartAction::SiteAnalysis << u"M"_qs;
    QTest::newRow("other text") << u"AM"_qs << StartAction::None << QString();
}

// Writing the parsed action back shows that the text form is normalised, not echoed, as a giving
// A.
void TestPersona::readsStartActions()
{
    QFETCH(QString, text);
    QFETCH(StartAction, action);
    QFETCH(QString, writtenBack);
    QCOMPARE(startActionFromText(text), action);
    QCOMPARE(startActionText(action), writtenBack);
}

QTEST_APPLESS_MAIN(TestPersona)
#include "test_persona.moc"
