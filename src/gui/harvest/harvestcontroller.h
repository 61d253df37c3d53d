#pragma once

#include "harvest/harvestsettings.h"
#include "web/documentelements.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace qm::harvest {
class FullHarvest;
class HarvestSession;
class SpiderRun;
} // namespace qm::harvest
namespace qm::sibling {
class LumbraLink;
}
namespace qm::store {
class RegistryStore;
class ShellPort;
} // namespace qm::store
namespace qm::web {
class MetaTagStore;
}

namespace qm::gui {

class KeywordListModel;
class MainWindow;
class MetaTagListModel;
class StatsWindow;

// The keyword harvest in the main window: the tool bar's "Run" (the full harvest over the
// page the browser shows), Actions "&Spider" (the run alone), the log, the progress bar and
// Stop, both result lists with their commands, keyword matching, the three exports and the
// keyword statistics window. The run is a job on the event loop: the window stays usable
// while it goes on, and a second run cannot start before it ends.
class HarvestController : public QObject
{
    Q_OBJECT
public:
    HarvestController(MainWindow &mainWindow, store::ShellPort &shell,
                      const store::RegistryStore &registry);
    ~HarvestController() override;

    harvest::HarvestSession &session() const { return *m_session; }
    harvest::SpiderRun &spiderRun() const { return *m_run; }
    // The program's meta tag store; the site analysis shares it.
    web::MetaTagStore &tagStore() const;
    MetaTagListModel *metaTagModel() const { return m_metaTagModel; }
    KeywordListModel *keywordModel() const { return m_keywordModel; }
    // The statistics window while it is open, else nullptr.
    StatsWindow *statsWindow() const;
    // Whether a run is going on or about to start (the page still loading, or its document
    // being read).
    bool isBusy() const;
    // The status bar's message while a run waits for the browser to finish loading.
    static QString waitingForLoadText()
    {
        return QStringLiteral("Waiting for the page to finish loading before the run starts...");
    }

    // Tool bar "Run" and Actions "&Spider"; both read the browser's current document first.
    void runFullHarvest();
    void runSpider();
    void stop();

signals:
    void statsWindowOpened(qm::gui::StatsWindow *window);
    // After the full harvest's completion message, whether or not a window opened.
    void fullHarvestDone();

private:
    void readDocumentThen(void (HarvestController::*start)(const web::DocumentElements &));
    void waitForLoadThen(void (HarvestController::*start)(const web::DocumentElements &));
    void startFullHarvest(const web::DocumentElements &elements);
    // Politeness and the link time-out, read from the Options as each run starts.
    void prepareRun();
    void startSpider(const web::DocumentElements &elements);
    void onCompleted(const QString &message);
    void connectRun();
    void connectLists();
    void connectFilter();
    void connectCommands();
    void applyFilter();
    void appendToLogBox(const QString &text);
    harvest::HarvestSettings settings() const;

    MainWindow &m_mainWindow;
    store::ShellPort &m_shell;
    std::unique_ptr<sibling::LumbraLink> m_lumbra;
    harvest::HarvestSession *m_session = nullptr;
    harvest::SpiderRun *m_run = nullptr;
    harvest::FullHarvest *m_fullHarvest = nullptr;
    MetaTagListModel *m_metaTagModel = nullptr;
    KeywordListModel *m_keywordModel = nullptr;
    QPointer<StatsWindow> m_statsWindow;
    bool m_readingDocument = false;
    bool m_waitingForLoad = false;
};

// Wires the keyword harvest into the main window's hooks and enables its commands.
HarvestController *installHarvest(MainWindow &mainWindow, store::ShellPort &shell,
                                  const store::RegistryStore &registry);

} // namespace qm::gui
