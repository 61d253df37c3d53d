#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace qm::store {
class ShellPort;
}

namespace qm::web {
class MetaTagStore;
}

namespace qm::gui {

class MainWindow;
class SiteAnalysisWindow;

// Opens the site analysis window over the main window: from the Actions item "&Pathomir"
// (Ctrl+M), its tool bar button and the start action "M". The window is modal to the main
// window without running an event loop of its own.
class SiteAnalysis : public QObject
{
    Q_OBJECT
public:
    // tagStore: the program's meta tag store, shared with the harvest; without one the site
    // analysis keeps a store of its own.
    SiteAnalysis(MainWindow &mainWindow, store::ShellPort &shell, web::MetaTagStore *tagStore);
    ~SiteAnalysis() override;

    // Opens a fresh window, or brings the open one forward.
    SiteAnalysisWindow *open();
    // The window while it is open, else nullptr.
    SiteAnalysisWindow *window() const;
    // Where the window keeps its history: the crawl store named in the options (a file or a
    // server's address), else the default file.
    static QString crawlStorePath();

signals:
    void windowOpened(qm::gui::SiteAnalysisWindow *window);

private:
    MainWindow &m_mainWindow;
    store::ShellPort &m_shell;
    std::unique_ptr<web::MetaTagStore> m_ownStore;
    web::MetaTagStore &m_tagStore;
    QPointer<SiteAnalysisWindow> m_window;
};

// Wires the site analysis to the main window's commands and enables them.
SiteAnalysis *installSiteAnalysis(MainWindow &mainWindow, store::ShellPort &shell,
                                  web::MetaTagStore *tagStore = nullptr);

} // namespace qm::gui
