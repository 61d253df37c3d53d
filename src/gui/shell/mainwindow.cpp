/*
 * The main window builds two rows at the top: the standard tool bar and, beneath it, the address
 * band. Below them sits a central row of left panel, collapse toggle, drag grip, browser and right
 * panel, with the status panels at the bottom. The constructor wires the MainActions commands to
 * the browser and to lazily created dialogs. startUp must be called afterwards: it navigates to
 * the start page and sets a waiting flag that the first completed load, or a deferred call when no
 * load starts, clears in finishStartUp. While m_serpNavigating is set, browser status and title
 * are ignored and load completion is re-emitted as serpDocumentComplete. The expanded left panel
 * width is clamped, kept across collapsing and stored in the registry.
 */
#include "gui/shell/mainwindow.h"

#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/pictures.h"
#include "gui/common/resultlistmenu.h"
#include "gui/common/userprompts.h"
#include "gui/common/weblinks.h"
#include "gui/shell/aboutbox.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/leftpanel.h"
#include "gui/shell/logviewer.h"
#include "gui/shell/mainactions.h"
#include "gui/shell/optionsdialog.h"
#include "gui/shell/panelgrip.h"
#include "gui/shell/rightpanel.h"
#include "gui/shell/startpage.h"
#include "gui/shell/statuspanels.h"
#include "gui/shell/twips.h"
#include "sibling/lumbralink.h"
#include "store/installrecord.h"
#include "store/programinfo.h"
#include "store/registrystore.h"
#include "store/shellport.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

namespace qm::gui {

// Order matters here. connectCommands needs the actions, browser, status panels and toggle.
// restoreLeftPanelWidth needs the left panel and the browser's minimum width. The list menus need
// the views built by buildCentre.
MainWindow::MainWindow(store::ShellPort &shell, const store::RegistryStore &registry,
                       QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_registry(registry)
{
    setObjectName(QStringLiteral("frmPrinci"));
    setWindowIcon(loadPicture(QStringLiteral("quillomat-icon.png")));
    resize(twips(15225), twips(8685));
    m_actions = new MainActions(this);
    buildAddressBand();
    setCentralWidget(buildCentre());
    m_status = new StatusPanels(this);
    setStatusBar(m_status);
    m_status->setPanelText(QStringLiteral("WEB"), WebLinks::makerSiteText());
    connectCommands();
    addBrowsingKeys();
    restoreLeftPanelWidth();
    // The harvest's lists copy their rows (Ctrl+C, context menu) as every result list does;
    // they hold no addresses, so their menus offer no browser entries.
    const auto openInBrowser = [this](const QString &address) {
        m_browser->navigateTo(address);
    };
    // The 0 is passed as the column argument for both lists.
    new ResultListMenu(*metaTagView(), 0, m_shell, openInBrowser);
    new ResultListMenu(*keywordView(), 0, m_shell, openInBrowser);
}

MainWindow::~MainWindow() = default;

// The guards skip the moment when no native handle exists. Copying only when the states differ
// avoids setting them again when they already match.
bool MainWindow::event(QEvent *event)
{
    // The browser's first page needs another kind of native window, so Qt replaces the shown
    // one; the new native window starts in the normal state and would undo the maximising.
    if (event->type() == QEvent::WinIdChange && internalWinId() && windowHandle() &&
        windowHandle()->windowStates() != windowState())
        windowHandle()->setWindowStates(windowState());
    return QMainWindow::event(event);
}

void MainWindow::buildAddressBand()
{
    // The break places the address band on its own row under BarraEstandar, which MainActions
    // added earlier.
    addToolBarBreak(Qt::TopToolBarArea);
    auto *band = new QToolBar(QStringLiteral("Address"), this);
    band->setObjectName(QStringLiteral("Bandas"));
    band->setMovable(false);
    auto *caption = new QLabel(QStringLiteral("Address"), band);
    caption->setContentsMargins(0, 0, 4, 0);
    m_address = new FlatComboBox(band);
    m_address->setObjectName(QStringLiteral("Direccion"));
    m_address->setMinimumWidth(twips(6000));
    // A long address listed in the box must not widen the window.
    m_address->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_address->setMinimumContentsLength(1);
    band->addWidget(caption);
    band->addWidget(m_address);
    addToolBar(Qt::TopToolBarArea, band);
    // Only Enter in the edit field navigates; picking an entry from the drop-down list is not
    // connected here.
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this, &MainWindow::onAddressEntered);
}

QWidget *MainWindow::buildCentre()
{
    auto *centre = new QWidget(this);
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, twips(50), 0, 0);
    row->setSpacing(0);

    m_left = new LeftPanel(centre);
    // m_leftWidth holds the expanded width, so it survives collapsing and is what gets saved.
    m_leftWidth = twips(LeftPanel::kDesignWidth);
    m_left->setFixedWidth(m_leftWidth);
    m_right = new RightPanel(centre);
    m_right->setFixedWidth(twips(RightPanel::kDesignWidth));
    m_browser = new BrowserPane(centre);
    m_browser->setMinimumWidth(twips(3000));

    // The toggle (Img_2) sits between the left panel and the browser; Img_0 and Img_1 hold
    // its two pictures.
    auto *toggleColumn = new QVBoxLayout;
    toggleColumn->setContentsMargins(twips(30), 0, twips(30), 0);
    m_toggle = new QToolButton(centre);
    m_toggle->setObjectName(QStringLiteral("Img_2"));
    m_toggle->setAutoRaise(true);
    m_toggle->setFixedSize(16, 16);
    m_toggle->setIcon(loadPicture(QStringLiteral("panel-collapse.png")));
    m_toggle->setToolTip(tr("Hide or show the left panel"));
    toggleColumn->addStretch(1);
    toggleColumn->addWidget(m_toggle);
    toggleColumn->addStretch(1);

    m_grip = new PanelGrip(centre);
    // The drag delta is added to the current width. setLeftPanelWidth clamps the result and
    // ignores drags while the panel is collapsed.
    connect(m_grip, &PanelGrip::dragged, this,
            [this](int pixels) { setLeftPanelWidth(m_left->width() + pixels); });

    row->addWidget(m_left);
    row->addLayout(toggleColumn);
    row->addWidget(m_grip);
    // Only the browser stretches; both side panels have fixed widths.
    row->addWidget(m_browser, 1);
    row->addSpacing(twips(50));
    row->addWidget(m_right);
    return centre;
}

void MainWindow::connectCommands()
{
    MainActions *a = m_actions;
    // The about box is closed before the window; closeEvent does the remaining cleanup.
    connect(a->exitAction, &QAction::triggered, this, [this] {
        if (m_about)
            m_about->close();
        close();
    });
    connect(a->backAction, &QAction::triggered, m_browser, &BrowserPane::back);
    connect(a->forwardAction, &QAction::triggered, m_browser, &BrowserPane::forward);
    connect(a->stopAction, &QAction::triggered, m_browser, &BrowserPane::stop);
    connect(a->refreshAction, &QAction::triggered, m_browser, &BrowserPane::refresh);
    connect(a->homeAction, &QAction::triggered, this,
            [this] { m_browser->navigateTo(StartPage::homeAddress()); });
    connect(a->preferencesAction, &QAction::triggered, this, &MainWindow::showOptions);
    connect(a->aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(a->contentsAction, &QAction::triggered, this, &MainWindow::openHelpContents);
    connect(a->lumbraExecAction, &QAction::triggered, this,
            [this] { sibling::startLumbra(m_shell, sibling::LumbraLink(m_registry)); });

    connect(m_browser, &BrowserPane::statusTextChanged, this, &MainWindow::onBrowserStatus);
    connect(m_browser, &BrowserPane::titleChanged, this, &MainWindow::onBrowserTitle);
    connect(m_browser, &BrowserPane::downloadComplete, this, &MainWindow::onDownloadComplete);
    connect(m_right, &RightPanel::viewLogRequested, this, &MainWindow::showLogViewer);
    connect(m_status, &StatusPanels::panelClicked, this, &MainWindow::onPanelClicked);
    connect(m_toggle, &QToolButton::clicked, this, &MainWindow::toggleLeftPanel);
}

void MainWindow::addBrowsingKeys()
{
    // The keys every browser knows, beside the menus (whose entries stay as they are). A text
    // box keeps its own meaning of Ctrl+A; elsewhere Ctrl+A opens the SERP analysis.
    const auto addKey = [this](const QKeySequence &keys, auto &&handler) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    // A QShortcut fires whether or not the action is enabled, so this wrapper keeps disabled
    // commands inert.
    const auto triggerIfEnabled = [](QAction *action) {
        return [action] {
            if (action->isEnabled())
                action->trigger();
        };
    };
    addKey(QKeySequence(Qt::Key_F5), triggerIfEnabled(m_actions->refreshAction));
    addKey(QKeySequence(Qt::ALT | Qt::Key_Left), triggerIfEnabled(m_actions->backAction));
    addKey(QKeySequence(Qt::ALT | Qt::Key_Right), triggerIfEnabled(m_actions->forwardAction));
    addKey(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        m_address->setFocus(Qt::ShortcutFocusReason);
        if (QLineEdit *edit = m_address->lineEdit())
            edit->selectAll();
    });
}

// Sibling steps run before the window shows, so the exit caption and Lumbra entries are right on
// first display. The waiting flag is set before navigating, so any completion that follows
// finishes start-up.
void MainWindow::startUp()
{
    applySiblingSteps();
    stopButton()->setEnabled(false);
    showMaximized();
    m_address->raise();
    recordInstallation();
    m_waitingForStartPage = true;
    const QString startPage = StartPage::startPage(AppSession::instance().arguments());
    const bool loading = m_browser->navigateTo(startPage);
    // This text stays in the box until the first completed load replaces it with the browser's
    // actual URL.
    m_address->setEditText(StartPage::initialAddressText());
    progressBar()->setValue(0);
    // singleShot(0) defers finishStartUp to the event loop, so startUp returns first. The refusal
    // text is written after finishStartUp has run.
    if (!loading) {
        // No load will end the wait: the browser shows, empty, and the status bar says why.
        QTimer::singleShot(0, this, [this, startPage] {
            finishStartUp();
            m_status->setPanelText(QStringLiteral("ESTADO"), StartPage::refusedText(startPage));
        });
    }
}

void MainWindow::applySiblingSteps()
{
    // The program's own path is not part of what it was told.
    m_markerPresent = sibling::hasLumbraMarker(AppSession::instance().arguments().mid(1));
    m_actions->exitAction->setText(sibling::exitCaption(m_markerPresent));
    const sibling::LumbraLink link(m_registry);
    const bool installed = link.lumbraInstalled();
    m_actions->lumbraSeparator->setVisible(installed);
    m_actions->lumbraExecAction->setVisible(installed);
    m_status->setPanelText(
        QStringLiteral("Lumbra"),
        sibling::lumbraStatusText(installed, installed ? link.lumbraVersion() : QString()));
}

void MainWindow::recordInstallation()
{
    // The user marker key is ensured before the install values are written.
    store::ensureUserMarkerKey(m_registry);
    store::writeInstallValues(m_registry, AppSession::instance().executableName(),
                              store::programFolder());
}

bool MainWindow::browserReady() const
{
    return m_browser->browserShown();
}

void MainWindow::onBrowserStatus(const QString &text)
{
    if (m_serpNavigating)
        return;
    m_status->setPanelText(QStringLiteral("ESTADO"), text);
    // While the browser is still hidden at start-up, its status text also appears as the mask's
    // caption.
    if (!m_browser->browserShown())
        m_browser->setMaskCaption(text);
}

void MainWindow::onBrowserTitle(const QString &title)
{
    if (m_serpNavigating)
        return;
    // A page titled "Docs" gives "Docs - " followed by the persona title.
    setWindowTitle(title + QStringLiteral(" - ") + AppSession::instance().personaTitle());
}

void MainWindow::onDownloadComplete(bool ok)
{
    if (m_serpNavigating) {
        emit serpDocumentComplete(ok);
        return;
    }
    // Each completed load puts the browser's real URL in the address box. finishStartUp clears the
    // waiting flag, so only the first completion finishes start-up.
    m_address->setEditText(m_browser->view()->url().toString());
    if (m_waitingForStartPage)
        finishStartUp();
}

// browserShown is emitted before any start action fires. SerpAnalysis triggers Rankodex and
// SiteAnalysis triggers Pathomir; every action other than None is also announced through
// startActionRequested.
void MainWindow::finishStartUp()
{
    m_waitingForStartPage = false;
    m_browser->showBrowser();
    emit browserShown();
    const store::StartAction action =
        store::startActionFromText(AppSession::instance().startAction());
    if (action == store::StartAction::SerpAnalysis)
        rankodexAction()->trigger();
    else if (action == store::StartAction::SiteAnalysis)
        pathomirAction()->trigger();
    if (action != store::StartAction::None)
        emit startActionRequested(action);
}

void MainWindow::onAddressEntered()
{
    const QString text = m_address->currentText();
    m_browser->navigateTo(text);
    // Every opened text is listed, also one that is listed already.
    m_address->addItem(text);
    m_address->setEditText(text);
}

void MainWindow::onPanelClicked(const QString &key)
{
    const sibling::LumbraLink link(m_registry);
    // The outcome depends on the panel key, whether Lumbra is installed (read fresh on each click)
    // and the marker found at start-up.
    switch (sibling::panelClickAction(key, link.lumbraInstalled(), m_markerPresent)) {
    case sibling::PanelClickAction::ShowWaitingMessage:
        showMessage(this, sibling::lumbraWaitingMessage());
        break;
    case sibling::PanelClickAction::StartLumbra:
        sibling::startLumbra(m_shell, link);
        break;
    case sibling::PanelClickAction::OpenLumbraWebPage:
        sibling::openLumbraWebPage(m_shell);
        break;
    case sibling::PanelClickAction::OpenMakerWebSite:
        m_shell.openWithShell(WebLinks::makerSite(), store::kShowNoActivate);
        break;
    case sibling::PanelClickAction::Nothing:
        break;
    }
}

// Collapsing narrows the panel to twips(40) rather than hiding it. Expanding from the design width
// gives twips(3885); a width of twips(4500) is kept. The flag is flipped last, so
// setLeftPanelWidth ignores drags only while the panel is collapsed.
void MainWindow::toggleLeftPanel()
{
    if (!m_leftCollapsed) {
        m_toggle->setIcon(loadPicture(QStringLiteral("panel-expand.png")));
        m_left->setFixedWidth(twips(40));
    } else {
        m_toggle->setIcon(loadPicture(QStringLiteral("panel-collapse.png")));
        // kept: the panel comes back 45 twips narrower than designed, as users know it; a
        // panel the user widened comes back at its width.
        m_leftWidth = m_leftWidth > twips(LeftPanel::kDesignWidth) ? m_leftWidth : twips(3885);
        m_left->setFixedWidth(m_leftWidth);
    }
    m_left->setHidden(false);
    m_leftCollapsed = !m_leftCollapsed;
}

namespace {

const QString kMainWindowKey = QStringLiteral("Software\\Vandrel\\Quillomat\\Windows\\frmPrinci");
const QString kLeftPanelWidth = QStringLiteral("LeftPanelWidth");

} // namespace

void MainWindow::setLeftPanelWidth(int pixels)
{
    if (m_leftCollapsed)
        return;
    // Never narrower than designed, and the browser keeps at least its own minimum.
    const QScreen *where = screen();
    // The width 1600 is used when the window has no screen.
    const int room = where ? where->availableGeometry().width() : 1600;
    // qMax keeps the upper bound at or above the lower one, which std::clamp requires. On a narrow
    // screen the panel is pinned to the design width.
    const int widest = qMax(twips(LeftPanel::kDesignWidth),
                            room - twips(RightPanel::kDesignWidth) - m_browser->minimumWidth());
    m_leftWidth = std::clamp(pixels, twips(LeftPanel::kDesignWidth), widest);
    m_left->setFixedWidth(m_leftWidth);
}

void MainWindow::restoreLeftPanelWidth()
{
    // Only a stored Int is applied; a missing value or any other type leaves the design width in
    // place. The panel is not collapsed at construction, so the value is clamped.
    const QVariant kept =
        m_registry.readValue(store::RegistryHive::CurrentUser, kMainWindowKey, kLeftPanelWidth);
    if (kept.typeId() == QMetaType::Int)
        setLeftPanelWidth(kept.toInt());
}

void MainWindow::saveLeftPanelWidth() const
{
    // The expanded width is saved even while the panel is collapsed. A stored twips(3885) is
    // raised back to the design width when it is restored.
    m_registry.writeValue(store::RegistryHive::CurrentUser, kMainWindowKey, kLeftPanelWidth,
                          m_leftWidth);
}

void MainWindow::showOptions()
{
    // One options dialog is created and then reused on every later call.
    if (!m_options)
        m_options = new OptionsDialog(this);
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

void MainWindow::showAbout()
{
    if (!m_about)
        m_about = new AboutBox(m_shell, this);
    m_about->show();
    m_about->raise();
}

void MainWindow::showLogViewer()
{
    // Every request replaces the open viewer with a new one that holds the log as it is now.
    if (m_logViewer)
        m_logViewer->close();
    m_logViewer = new LogViewer(logBox()->toPlainText(), this);
    m_logViewer->show();
}

QString MainWindow::manualPath()
{
    return store::programDataFolder(QStringLiteral("manual")) +
           QStringLiteral("quillomat-manual.html");
}

void MainWindow::openHelpContents()
{
    // The manual comes with the program, so it opens offline, in the program's own browser.
    const QString manual = manualPath();
    if (!QFileInfo::exists(manual)) {
        m_status->setPanelText(QStringLiteral("ESTADO"),
                               tr("The manual is not installed (%1)").arg(manual));
        return;
    }
    m_browser->showBrowser();
    // The browser is shown first, because the start-up mask may still cover it.
    m_browser->navigateTo(QUrl::fromLocalFile(manual).toString());
}

// Cleanup runs in this order: a running job is stopped through its Stop button, then the browser,
// then the dialogs. The options dialog is cancelled rather than closed. The width is then saved
// and closing is emitted before the event is accepted; the close is never refused.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (stopButton()->isEnabled())
        stopButton()->click();
    m_browser->stop();
    if (m_about)
        m_about->close();
    if (m_logViewer)
        m_logViewer->close();
    if (m_options)
        m_options->cancel();
    saveLeftPanelWidth();
    emit closing();
    event->accept();
}

OptionsDialog *MainWindow::optionsDialog() const
{
    return m_options;
}
AboutBox *MainWindow::aboutBox() const
{
    return m_about;
}
LogViewer *MainWindow::logViewer() const
{
    return m_logViewer;
}
QAction *MainWindow::rankodexAction() const
{
    return m_actions->rankodexAction;
}
QAction *MainWindow::pathomirAction() const
{
    return m_actions->pathomirAction;
}
QAction *MainWindow::runAction() const
{
    return m_actions->runAction;
}
QAction *MainWindow::spiderAction() const
{
    return m_actions->spiderAction;
}
QAction *MainWindow::exportAction() const
{
    return m_actions->exportAction;
}
QWebEngineView *MainWindow::browserView() const
{
    return m_browser->view();
}

void MainWindow::showInBrowser(const QString &address)
{
    m_browser->navigateTo(address);
}

// Unlike showInBrowser, this skips BrowserPane::navigateTo. It loads the view directly, and
// fromUserInput turns "example.com" into an http URL.
void MainWindow::loadInBrowser(const QString &address)
{
    m_address->setEditText(address);
    m_browser->view()->load(QUrl::fromUserInput(address));
}

void MainWindow::stopBrowser()
{
    // Stops the view directly, not through BrowserPane::stop.
    m_browser->view()->stop();
}

QWebEnginePage *MainWindow::browserPage() const
{
    return m_browser->view()->page();
}
// This and the accessors below hand out widgets owned by the side panels.
QPlainTextEdit *MainWindow::logBox() const
{
    return m_right->logBox();
}
QProgressBar *MainWindow::progressBar() const
{
    return m_right->progressBar();
}
QPushButton *MainWindow::stopButton() const
{
    return m_right->stopButton();
}
QTreeView *MainWindow::metaTagView() const
{
    return m_left->titlesView();
}
QTreeView *MainWindow::keywordView() const
{
    return m_right->keywordView();
}
QGroupBox *MainWindow::resultsFrame() const
{
    return m_right->resultsFrame();
}

} // namespace qm::gui
