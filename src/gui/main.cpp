/*
 * Starts the program: prepares the web engine's environment before the application object exists,
 * records the arguments and invoked name in the session, then shows the welcome window, whose
 * start choice builds the main window with its harvest, results and site analyses and whose
 * dismissal quits.
 */
#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/harvest/harvestcontroller.h"
#include "gui/serp/serpanalysis.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/welcomewindow.h"
#include "gui/site/siteanalysis.h"
#include "store/desktopshell.h"
#include "store/programinfo.h"
#include "store/registrystore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillomat"));

    // The name the program was started under (a persona's link included) chooses the persona.
    qm::gui::AppSession &session = qm::gui::AppSession::instance();
    session.setArguments(QApplication::arguments());
    session.setExecutableName(qm::store::invokedExecutableName());

    qm::store::DesktopShell shell;
    const qm::store::RegistryStore registry;
    session.useRegistry(&registry);
    // Held in main's scope so the window built in the lambda below lives until the event loop
    // returns.
    std::unique_ptr<qm::gui::MainWindow> mainWindow;

    qm::gui::WelcomeWindow welcome(session.executableName());
    QObject::connect(&welcome, &qm::gui::WelcomeWindow::startChosen, &app, [&] {
        mainWindow = std::make_unique<qm::gui::MainWindow>(shell, registry);
        qm::gui::HarvestController *harvest = qm::gui::installHarvest(*mainWindow, shell, registry);
        qm::gui::installSerpAnalysis(*mainWindow, shell);
        // Harvest is installed first because the site analysis is handed its tag store.
        qm::gui::installSiteAnalysis(*mainWindow, shell, &harvest->tagStore());
        mainWindow->startUp();
    });
    QObject::connect(&welcome, &qm::gui::WelcomeWindow::dismissed, &app, &QApplication::quit);
    welcome.show();
    return QApplication::exec();
}
