/*
 * Owns the single site analysis window that the main window's command opens. open builds the
 * window on first use, with the tag store, crawl history and window memory, and on later calls
 * brings the existing one forward. installSiteAnalysis creates this object as a child of the main
 * window and wires the command to open. It also deletes the window at once when the main window
 * closes, and the destructor deletes it before the owned store goes.
 */
#include "gui/site/siteanalysis.h"

#include "gui/common/appsession.h"
#include "gui/common/connectionsettings.h"
#include "gui/common/windowmemory.h"
#include "gui/shell/mainwindow.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/sitehistory.h"
#include "web/metatagstore.h"

#include <QAction>

namespace qm::gui {

namespace {

web::MetaTagStore &storeOrOwn(web::MetaTagStore *given, std::unique_ptr<web::MetaTagStore> &own)
{
    // When no store is given, one is made and held in own, so the returned reference lasts as long
    // as that pointer.
    if (given)
        return *given;
    own = std::make_unique<web::MetaTagStore>();
    return *own;
}

} // namespace

SiteAnalysis::SiteAnalysis(MainWindow &mainWindow, store::ShellPort &shell,
                           web::MetaTagStore *tagStore)
    : QObject(&mainWindow), m_mainWindow(mainWindow), m_shell(shell),
      m_tagStore(storeOrOwn(tagStore, m_ownStore))
{
}

// The window is a child of the main window and goes with it; the store it uses must outlive
// it, so it is closed first.
SiteAnalysis::~SiteAnalysis()
{
    // data() is deleted directly, which works even when no window was ever opened.
    delete m_window.data();
}

SiteAnalysisWindow *SiteAnalysis::window() const
{
    return m_window;
}

QString SiteAnalysis::crawlStorePath()
{
    const store::RegistryStore *registry = AppSession::instance().registry();
    // The saved path is used only when a registry exists, the path is not empty and
    // crawlStoreSettingProblem finds nothing wrong with it; otherwise the default path applies.
    const QString kept = registry ? readCrawlStoreSetting(*registry) : QString();
    return kept.isEmpty() || !crawlStoreSettingProblem(kept).isEmpty()
               ? history::CrawlStore::defaultPath()
               : kept;
}

SiteAnalysisWindow *SiteAnalysis::open()
{
    // Only one window exists at a time; a second open only brings it forward.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return m_window;
    }
    m_window = new SiteAnalysisWindow(m_shell, m_tagStore, &m_mainWindow);
    installSiteHistory(*m_window, crawlStorePath());
    new WindowMemory(*m_window, store::RegistryStore());
    connect(m_window, &SiteAnalysisWindow::openInBrowserRequested, this,
            [this](const QString &address) { m_mainWindow.showInBrowser(address); });
    // Window-modal, so the main window takes no input while this window is shown.
    m_window->setWindowModality(Qt::WindowModal);
    m_window->show();
    m_window->activateWindow();
    emit windowOpened(m_window);
    return m_window;
}

SiteAnalysis *installSiteAnalysis(MainWindow &mainWindow, store::ShellPort &shell,
                                  web::MetaTagStore *tagStore)
{
    auto *analysis = new SiteAnalysis(mainWindow, shell, tagStore);
    QAction *command = mainWindow.pathomirAction();
    // The object is the context, so the connection ends when it is destroyed.
    QObject::connect(command, &QAction::triggered, analysis, &SiteAnalysis::open);
    QObject::connect(&mainWindow, &MainWindow::closing, analysis, [analysis] {
        // Gone at once, not at the next turn of the event loop: the program may be ending.
        if (SiteAnalysisWindow *window = analysis->window()) {
            window->close();
            delete window;
        }
    });
    // The command is enabled only after it is wired to open.
    command->setEnabled(true);
    return analysis;
}

} // namespace qm::gui
