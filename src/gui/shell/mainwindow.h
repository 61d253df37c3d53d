#pragma once

#include "store/persona.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class QWebEnginePage;
class QWebEngineView;

namespace qm::store {
class RegistryStore;
class ShellPort;
} // namespace qm::store

namespace qm::gui {

class AboutBox;
class BrowserPane;
class FlatComboBox;
class LeftPanel;
class LogViewer;
class MainActions;
class OptionsDialog;
class PanelGrip;
class RightPanel;
class StatusPanels;

// The main window (frmPrinci): the built-in browser, the harvest's panels and lists, the log.
//
// What the other parts use:
// - rankodexAction(), pathomirAction(): the SERP analysis and the site analysis connect them
//   and enable them; the tool bar buttons follow, and the start action "A"/"M" triggers one
//   once the start page has loaded (startActionRequested() is emitted at the same moment).
// - runAction() (tool bar "Run", the full harvest), spiderAction() (Actions, Spider),
//   exportAction() (Actions, Export): the harvest connects and enables them.
// - showInBrowser(): the result lists of other windows show an address in the browser.
// - loadInBrowser(), stopBrowser(), browserPage(), setSerpNavigating() /
//   serpDocumentComplete(): the SERP analysis drives the browser; while it does, status and
//   title changes leave this window alone.
// - rightPanel() (log, progress, Stop, the keyword list buttons), metaTagView(), keywordView(),
//   resultsFrame(), leftPanel() (meta type filter, Analyze): the harvest's controls and lists.
// - closing(): emitted when the window closes; other windows close with it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(store::ShellPort &shell, const store::RegistryStore &registry,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load: sibling steps, registry record, start page; shows the window. The start action
    // runs once the browser has finished with the start page.
    void startUp();
    bool browserReady() const;

    QAction *rankodexAction() const;
    QAction *pathomirAction() const;
    QAction *runAction() const;
    QAction *spiderAction() const;
    QAction *exportAction() const;
    MainActions *actions() const { return m_actions; }

    // Shows an address in the browser, as typed into the address box.
    void showInBrowser(const QString &address);
    // Loads a page the SERP analysis asked for, the address box showing it; stopBrowser()
    // stops a load; browserPage() is the page whose document the analysis reads.
    void loadInBrowser(const QString &address);
    void stopBrowser();
    QWebEnginePage *browserPage() const;

    QWebEngineView *browserView() const;
    BrowserPane *browserPane() const { return m_browser; }
    FlatComboBox *addressBox() const { return m_address; }
    LeftPanel *leftPanel() const { return m_left; }
    RightPanel *rightPanel() const { return m_right; }
    StatusPanels *statusPanels() const { return m_status; }
    QToolButton *panelToggle() const { return m_toggle; }

    QPlainTextEdit *logBox() const;
    QProgressBar *progressBar() const;
    QPushButton *stopButton() const;
    QTreeView *metaTagView() const;
    QTreeView *keywordView() const;
    QGroupBox *resultsFrame() const;

    void setSerpNavigating(bool navigating) { m_serpNavigating = navigating; }
    bool serpNavigating() const { return m_serpNavigating; }

    bool leftPanelCollapsed() const { return m_leftCollapsed; }
    void toggleLeftPanel();
    // Widens (or narrows, down to its designed width) the left panel, as dragging the grip
    // between it and the browser does; the width is kept for the next start.
    void setLeftPanelWidth(int pixels);
    PanelGrip *leftPanelGrip() const { return m_grip; }

    // The open dialogs, or nullptr.
    OptionsDialog *optionsDialog() const;
    AboutBox *aboutBox() const;
    LogViewer *logViewer() const;

    void showOptions();
    void showAbout();
    void showLogViewer();
    // Help > Contents: the manual, in the browser.
    void openHelpContents();
    static QString manualPath();

signals:
    void startActionRequested(qm::store::StartAction action);
    void serpDocumentComplete(bool ok);
    void browserShown();
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildCentre();
    void buildAddressBand();
    void connectCommands();
    void addBrowsingKeys();
    void applySiblingSteps();
    void recordInstallation();
    void onBrowserStatus(const QString &text);
    void onBrowserTitle(const QString &title);
    void onDownloadComplete(bool ok);
    void onAddressEntered();
    void onPanelClicked(const QString &key);
    void finishStartUp();
    void restoreLeftPanelWidth();
    void saveLeftPanelWidth() const;

    store::ShellPort &m_shell;
    const store::RegistryStore &m_registry;
    MainActions *m_actions = nullptr;
    FlatComboBox *m_address = nullptr;
    BrowserPane *m_browser = nullptr;
    LeftPanel *m_left = nullptr;
    RightPanel *m_right = nullptr;
    StatusPanels *m_status = nullptr;
    QToolButton *m_toggle = nullptr;
    PanelGrip *m_grip = nullptr;
    int m_leftWidth = 0; // the open panel's width: designed, or as the user dragged it
    QPointer<OptionsDialog> m_options;
    QPointer<AboutBox> m_about;
    QPointer<LogViewer> m_logViewer;
    bool m_leftCollapsed = false;
    bool m_serpNavigating = false;
    bool m_waitingForStartPage = false;
    bool m_markerPresent = false;
};

} // namespace qm::gui
