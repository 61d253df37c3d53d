/*
 * Builds and drives the site analysis window: a URL box, three lists (results, broken links,
 * problems) fed by a SiteCrawl, status and progress labels, and Analyze, Stop, Close and Save
 * controls. The constructor builds the controls, then the menu, then the crawl wiring, then the
 * lists' context menus. analyze gathers the link mode, crawl settings, parallel requests and
 * politeness, then starts the crawl, whose signals append straight to the three models. When the
 * crawl finishes, onRunFinished shows the summary and the queued messages, then re-enables Save
 * and Analyze. Stored runs come in through showEndedRun, appendShownRows, setRowsPending and
 * showShownRunCounts instead, and audited runs add tabs through showAudit.
 */
#include "gui/site/siteanalysiswindow.h"

#include "gui/site/auditpanes.h"

#include "browser/enginepagerenderer.h"
#include "gui/common/appsession.h"
#include "gui/common/resultlistmenu.h"
#include "gui/common/userprompts.h"
#include "gui/shell/twips.h"
#include "gui/site/brokenlinkmodel.h"
#include "gui/site/crawlsettingsdialog.h"
#include "gui/site/crawlsettingsstore.h"
#include "gui/site/linkmodesetting.h"
#include "gui/site/listcolumnfit.h"
#include "gui/site/problemmodel.h"
#include "gui/site/siterowmodel.h"
#include "history/pagecount.h"
#include "site/savefilename.h"
#include "site/siterowsfile.h"
#include "store/programinfo.h"
#include "store/registrystore.h"
#include "store/shellport.h"
#include "store/workbookwriter.h"
#include "text/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// The size the window opens at, centred on its owner's screen; the minimum below stops the user
// shrinking it further, and the lists take up any change in size.
constexpr int kWindowWidth = 780;
constexpr int kWindowHeight = 700;
constexpr int kMinimumWidth = 560;
constexpr int kMinimumHeight = 480;

// Where the space a list's texts leave over goes.
const QList<int> kResultSpare{0, 1, 1};
// Passed to fitColumnsToContents with the matching view: three entries for the result list, four
// for the problem list.
const QList<int> kProblemSpare{3, 2, 0, 1};

// Only Warning becomes a warning box; every other crawl message kind is shown as information.
text::MessageKind boxKind(qm::site::SiteCrawl::MessageKind kind)
{
    return kind == qm::site::SiteCrawl::MessageKind::Warning ? text::MessageKind::Warning
                                                             : text::MessageKind::Information;
}

// A frame with a bold caption whose contents keep the window's own font.
QGroupBox *frame(const QString &caption, const QString &name, QWidget *contents, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QFont bold = parent->font();
    bold.setBold(true);
    box->setFont(bold);
    QFont normal = parent->font();
    normal.setBold(false); // stated outright, or the caption's weight would pass down
    contents->setFont(normal);
    // Adding the contents to the box's layout reparents them into the box, so callers may create
    // them under any parent.
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(contents);
    return box;
}

QTreeView *listView(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(name);
    view->setModel(model);
    // A flat, read-only list: no root decoration, uniform row heights so the view need not measure
    // each row, and selection by whole rows, several at a time with Shift or Ctrl.
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->header()->setSectionsMovable(false);
    return view;
}

// "1 page", "2 pages".
QString counted(qsizetype count, QStringView noun)
{
    // Zero takes the plural too: counted(0, u"row") gives "0 rows".
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// The dialog flags make this a separate top-level window over its owner, with title, min/max and
// close buttons. The crawl and the three models are children, so they are deleted with the window.
// Crawl settings are read from the registry store once here; after that they change only when the
// settings dialog is accepted.
SiteAnalysisWindow::SiteAnalysisWindow(store::ShellPort &shell, web::MetaTagStore &tagStore,
                                       QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_shell(shell), m_crawl(new qm::site::SiteCrawl(tagStore, this)),
      m_rowModel(new SiteRowModel(this)), m_brokenModel(new BrokenLinkModel(this)),
      m_problemModel(new ProblemModel(this)),
      m_crawlSettings(loadCrawlSettings(store::RegistryStore()))
{
    setObjectName(QStringLiteral("frmSiteCrawler"));
    setWindowTitle(QStringLiteral("Pathomir"));
    // Closing deletes the window, so methods that wait on a prompt or message box hold a QPointer
    // and check it before touching members again.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    // The order matters: buildMenu calls layout(), which exists only once buildControls has made
    // the top layout, and addListMenus needs the three views to exist.
    buildControls();
    buildMenu();
    connectCrawl();
    addListMenus();
    // The designed size is where it starts; the lists take whatever room it is given.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWindowWidth, kWindowHeight);
    // Centres on the owner's screen when there is an owner, else on the window's own screen; if no
    // screen is found, placement is left to the window system.
    if (const QScreen *where = owner ? owner->screen() : screen()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(where->availableGeometry().center());
        move(placed.topLeft());
    }
}

SiteAnalysisWindow::~SiteAnalysisWindow() = default;

void SiteAnalysisWindow::showAudit(const QSqlDatabase &database, qint64 run)
{
    // Any earlier run's tabs are removed first, so tabs from at most one run sit beside the lists;
    // if the run cannot be read, nothing is added and only the Meta tags tab remains.
    hideAudit();
    if (!m_auditPanes->showRun(database, run))
        return;
    m_tabs->addTab(m_auditPanes->overviewPane(), QStringLiteral("Overview"));
    m_tabs->addTab(m_auditPanes->pagesPane(), QStringLiteral("Pages"));
    m_tabs->addTab(m_auditPanes->issuesPane(), QStringLiteral("Issues"));
    m_tabs->addTab(m_auditPanes->linksPane(), QStringLiteral("Links"));
}

void SiteAnalysisWindow::hideAudit()
{
    // Removes tabs from the end down to the first one, which is the Meta tags pane and always
    // stays. removeTab does not delete a pane, so each is hidden to keep it from showing while it
    // is out of the tabs.
    while (m_tabs->count() > 1) {
        QWidget *pane = m_tabs->widget(m_tabs->count() - 1);
        m_tabs->removeTab(m_tabs->count() - 1);
        pane->hide();
    }
    m_auditPanes->clear();
}

QString SiteAnalysisWindow::dataFolder()
{
    // The result ends with a slash, so saveStartPath can append a file name to it directly.
    return store::userFilesFolder() + QStringLiteral("Pathomir/");
}

void SiteAnalysisWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *analyzeRow = new QWidget(this);
    auto *analyzeLayout = new QHBoxLayout(analyzeRow);
    analyzeLayout->setContentsMargins(0, 0, 0, 0);
    analyzeLayout->addWidget(new QLabel(QStringLiteral("Site URL:"), analyzeRow));
    m_url = new QLineEdit(analyzeRow);
    m_url->setObjectName(QStringLiteral("txtUrl"));
    analyzeLayout->addWidget(m_url, 1);
    // Pressing Enter in the URL box starts a run exactly as the Analyze button does.
    connect(m_url, &QLineEdit::returnPressed, this, &SiteAnalysisWindow::analyze);
    layout->addWidget(
        frame(QStringLiteral("Analyze"), QStringLiteral("fmeAnalyze"), analyzeRow, this));

    // The crawl's lists share the first tab; an audited run adds its own tabs beside them, and
    // until it does the tab bar stays hidden.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabResults"));
    // The tab bar stays hidden while Meta tags is the only tab, and appears once showAudit adds
    // more.
    m_tabs->setTabBarAutoHide(true);
    m_tabs->setDocumentMode(true);
    auto *metaPane = new QWidget(m_tabs);
    metaPane->setObjectName(QStringLiteral("paneMetaTags"));
    auto *metaLayout = new QVBoxLayout(metaPane);
    metaLayout->setContentsMargins(0, 0, 0, 0);
    m_results = listView(QStringLiteral("lstView"), m_rowModel, metaPane);
    // The headings are clickable but sorting is not enabled on the view; onHeadingClicked sorts
    // the model itself, and the indicator appears only after the first click.
    m_results->header()->setSectionsClickable(true);
    m_results->header()->setSortIndicatorShown(false);
    connect(m_results->header(), &QHeaderView::sectionClicked, this,
            &SiteAnalysisWindow::onHeadingClicked);
    // Stretch 3 against 1 and 1 for the other two frames: of the extra height, the results get
    // three fifths and broken links and problems one fifth each.
    metaLayout->addWidget(
        frame(QStringLiteral("Results"), QStringLiteral("fmeResults"), m_results, metaPane), 3);

    // One column across the whole list, so its heading spans the list.
    m_broken = listView(QStringLiteral("LstView1"), m_brokenModel, metaPane);
    metaLayout->addWidget(
        frame(QStringLiteral("Broken Links"), QStringLiteral("fmeBrokenLinks"), m_broken, metaPane),
        1);

    // The problems are sorted through a proxy, so a heading click reorders the view without
    // reordering ProblemModel's own list.
    auto *problemsSorted = new QSortFilterProxyModel(this);
    problemsSorted->setSourceModel(m_problemModel);
    m_problemsView = listView(QStringLiteral("lstProblems"), problemsSorted, metaPane);
    m_problemsView->setSortingEnabled(true);
    // Column -1 means no sort column, so problems first appear in the order they arrived.
    m_problemsView->header()->setSortIndicator(-1, Qt::AscendingOrder);
    metaLayout->addWidget(
        frame(QStringLiteral("Problems"), QStringLiteral("fmeProblems"), m_problemsView, metaPane),
        1);

    m_tabs->addTab(metaPane, QStringLiteral("Meta tags"));
    m_auditPanes = new AuditPanes(m_tabs);
    connect(m_auditPanes, &AuditPanes::openInBrowserRequested, this,
            &SiteAnalysisWindow::openInBrowserRequested);
    connect(m_auditPanes, &AuditPanes::readFailed, this, [this](const QString &reason) {
        m_status->setText(QStringLiteral("The audit cannot be shown: ") + reason);
    });
    // These panes are not yet in any tab; they are hidden so they do not show until showAudit adds
    // them.
    for (QWidget *pane : {m_auditPanes->overviewPane(), m_auditPanes->pagesPane(),
                          m_auditPanes->issuesPane(), m_auditPanes->linksPane()})
        pane->hide();
    layout->addWidget(m_tabs, 1);

    auto *statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPointSizeF(9.75);
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    // The status and progress labels stay hidden until a run starts or a stored run is shown.
    m_status->hide();
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_progress->hide();
    statusRow->addWidget(m_status);
    statusRow->addSpacing(12);
    statusRow->addWidget(m_progress, 1);
    layout->addLayout(statusRow);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(1);
    line->setFixedHeight(3);
    layout->addWidget(line);

    auto *buttons = new QHBoxLayout;
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_analyze = new QPushButton(QStringLiteral("Analyze"), this);
    m_analyze->setObjectName(QStringLiteral("cmdSpider"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    // Stop is enabled only while a run is going: analyze turns it on and onRunFinished turns it
    // off.
    m_stop->setEnabled(false);
    for (QPushButton *button : {m_close, m_analyze, m_stop})
        button->setMinimumWidth(twips(1215));
    m_standardLinks = new QCheckBox(QStringLiteral("Read links as a browser does"), this);
    m_standardLinks->setObjectName(QStringLiteral("chkStandardLinks"));
    m_standardLinks->setToolTip(
        QStringLiteral("Unchecked, the classic rules scan the text for every href value (link "
                       "tags included) and take a page as broken by its title; checked, links "
                       "are read and resolved as a browser does, each page is listed once under "
                       "its final address, and a page is broken when it fails or answers with "
                       "status 400 or above."));
    // The box starts from the registry, and every toggle is written back at once, so the next
    // window opens with the same choice.
    m_standardLinks->setChecked(readStandardLinkSetting(store::RegistryStore()));
    connect(m_standardLinks, &QCheckBox::toggled, this,
            [](bool checked) { writeStandardLinkSetting(store::RegistryStore(), checked); });
    m_crawlSettingsButton = new QPushButton(QStringLiteral("Crawl settings..."), this);
    m_crawlSettingsButton->setObjectName(QStringLiteral("cmdCrawlSettings"));
    m_crawlSettingsButton->setToolTip(
        QStringLiteral("Depth, include and exclude patterns, subdomains, and the headers, "
                       "cookies and login sent to the site (links read as a browser does)"));
    // The crawl settings apply only to standard mode (applyCrawlSettings clears them for classic
    // runs), so the button follows the checkbox.
    m_crawlSettingsButton->setEnabled(m_standardLinks->isChecked());
    connect(m_standardLinks, &QCheckBox::toggled, m_crawlSettingsButton, &QWidget::setEnabled);
    connect(m_crawlSettingsButton, &QPushButton::clicked, this,
            &SiteAnalysisWindow::openCrawlSettings);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    buttons->addWidget(m_crawlSettingsButton);
    buttons->addWidget(m_standardLinks);
    buttons->addWidget(m_analyze);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);

    connect(m_analyze, &QPushButton::clicked, this, &SiteAnalysisWindow::analyze);
    connect(m_stop, &QPushButton::clicked, this, &SiteAnalysisWindow::stopRun);
    connect(m_close, &QPushButton::clicked, this, &SiteAnalysisWindow::closeWindow);
    // Escape clicks Close, so it takes the same path as the button, including showing the owner
    // again.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_close, &QPushButton::click);
}

void SiteAnalysisWindow::addListMenus()
{
    // Each list gets a context menu told which column holds its address; the broken-link list has
    // only column 0. The lambda re-emits the request as this window's own signal.
    const auto openInBrowser = [this](const QString &address) {
        emit openInBrowserRequested(address);
    };
    new ResultListMenu(*m_results, SiteRowModel::UrlColumn, m_shell, openInBrowser);
    new ResultListMenu(*m_broken, 0, m_shell, openInBrowser);
    new ResultListMenu(*m_problemsView, ProblemModel::UrlColumn, m_shell, openInBrowser);
}

void SiteAnalysisWindow::buildMenu()
{
    auto *bar = new QMenuBar(this);
    m_menuBar = bar;
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_save = file->addAction(QStringLiteral("&Save"));
    m_save->setObjectName(QStringLiteral("mnuSave"));
    m_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    m_save->setEnabled(false);
    // The action is also added to the window itself, so Ctrl+S reaches it from anywhere in the
    // window.
    addAction(m_save);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("mnuClose"));
    connect(m_save, &QAction::triggered, this, &SiteAnalysisWindow::save);
    // The menu's Close clicks the Close button, so both end in closeWindow.
    connect(close, &QAction::triggered, m_close, &QPushButton::click);
    // The bar is placed above the layout's contents; this needs the layout that buildControls
    // made.
    layout()->setMenuBar(bar);
}

void SiteAnalysisWindow::connectCrawl()
{
    // The crawl's batches go straight into the models; the window does not copy them.
    connect(m_crawl, &qm::site::SiteCrawl::rowsAdded, m_rowModel, &SiteRowModel::appendRows);
    connect(m_crawl, &qm::site::SiteCrawl::brokenLinksAdded, m_brokenModel,
            &BrokenLinkModel::appendAddresses);
    connect(m_crawl, &qm::site::SiteCrawl::problemsAdded, m_problemModel,
            &ProblemModel::appendProblems);
    connect(m_crawl, &qm::site::SiteCrawl::progress, this, &SiteAnalysisWindow::onProgress);
    // The crawl ends with its messages; they are shown once the window has left its run state.
    connect(m_crawl, &qm::site::SiteCrawl::message, this,
            [this](const QString &text, qm::site::SiteCrawl::MessageKind kind) {
                m_pendingMessages.append({text, kind});
            });
    connect(m_crawl, &qm::site::SiteCrawl::finished, this, &SiteAnalysisWindow::onRunFinished);
    // A list's first rows set its columns for the rest of the run; its end fits them again.
    for (const auto &[view, spare] :
         {std::pair{m_results, &kResultSpare}, std::pair{m_problemsView, &kProblemSpare}}) {
        // The test passes only when this insert made the list go from empty to filled. A first
        // batch of 5 rows gives first 0, last 4 and rowCount 5, so the columns are fitted; a next
        // batch of 3 gives first 5, last 7 and rowCount 8, which is not 3, so they are left alone.
        // For problems the counts are the proxy's.
        connect(view->model(), &QAbstractItemModel::rowsInserted, view,
                [view, spare](const QModelIndex &, int first, int last) {
                    if (view->model()->rowCount() == last - first + 1)
                        fitColumnsToContents(*view, *spare);
                });
    }
}

void SiteAnalysisWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Fitted only on the first show, when the viewport has its laid-out width; later shows keep
    // whatever widths the user set.
    if (!m_columnsFitted) {
        m_columnsFitted = true;
        fitResultColumns();
        fitColumnsToContents(*m_problemsView, kProblemSpare);
    }
}

// A window that unloads takes its run with it.
void SiteAnalysisWindow::closeEvent(QCloseEvent *event)
{
    // The crawl is a child of the window and goes with it, so the run is stopped before the window
    // closes.
    if (m_crawl->isRunning())
        m_crawl->stop();
    QWidget::closeEvent(event);
}

void SiteAnalysisWindow::fitResultColumns()
{
    // Splits the visible width 30/40/30; for a 700-pixel viewport that gives 210, 280 and 210.
    const int width = m_results->viewport()->width();
    QHeaderView *header = m_results->header();
    header->resizeSection(SiteRowModel::NameColumn, width * 30 / 100);
    header->resizeSection(SiteRowModel::ContentColumn, width * 40 / 100);
    header->resizeSection(SiteRowModel::UrlColumn, width * 30 / 100);
}

// After a run the columns follow what the lists hold.
void SiteAnalysisWindow::fitListColumns()
{
    fitColumnsToContents(*m_results, kResultSpare);
    fitColumnsToContents(*m_problemsView, kProblemSpare);
}

// Each run starts unsorted, so its separator rows come in their places.
void SiteAnalysisWindow::clearLists()
{
    m_rowModel->clear();
    // With Descending as the next order, the first heading click after a clear sorts descending
    // and the next one ascending.
    m_nextSortOrder = Qt::DescendingOrder;
    m_results->header()->setSortIndicatorShown(false);
    m_brokenModel->clear();
    m_problemModel->clear();
}

void SiteAnalysisWindow::analyze()
{
    if (m_crawl->isRunning())
        return;
    // Analyze is disabled before the checks and the password prompt, so a second click cannot
    // start another attempt; each early return turns it back on, unless the window has gone.
    m_analyze->setEnabled(false);
    const QString siteUrl = m_url->text();
    if (siteUrl.isEmpty()) {
        showMessage(this, QStringLiteral("A URL must enter"), text::MessageKind::Information);
        m_url->setFocus();
        m_analyze->setEnabled(true);
        return;
    }
    // Starts from the crawl's current options, so any field not set here carries over from the
    // last run.
    qm::site::SiteCrawlOptions options = m_crawl->options();
    options.mode =
        m_standardLinks->isChecked() ? qm::site::LinkMode::Standard : qm::site::LinkMode::Classic;
    // The password prompt waits; the window may be gone when it returns.
    const QPointer<SiteAnalysisWindow> alive(this);
    const bool applied = applyCrawlSettings(&options);
    if (!alive)
        return;
    if (!applied) {
        m_analyze->setEnabled(true);
        return;
    }
    m_status->setText(QStringLiteral("Parsing site, please wait..."));
    m_status->show();
    m_progress->clear();
    m_progress->show();
    // Save stays off until the run ends; the lists and the queued messages of the previous run are
    // dropped before the new one starts.
    m_save->setEnabled(false);
    clearLists();
    m_pendingMessages.clear();
    m_stop->setEnabled(true);

    // Parallel requests and politeness are read from the session at each start, so changes to them
    // apply from the next run.
    options.parallelRequests = AppSession::instance().harvestSettings().parallelRequests;
    // A run that reads links as a browser does is audited, so its report can be saved.
    options.audit = options.mode == qm::site::LinkMode::Standard;
    m_crawl->setOptions(options);
    m_crawl->setPoliteness(AppSession::instance().politeness());
    m_crawl->start(siteUrl);
    emit runStarted(siteUrl);
}

// Classic runs keep their fixed scope and plain requests.
bool SiteAnalysisWindow::applyCrawlSettings(qm::site::SiteCrawlOptions *options)
{
    // The scope, requests and render flag are reset on every call, so a classic run after a
    // standard one carries none of the standard settings.
    options->scope = {};
    options->requests = {};
    options->render = false;
    if (options->mode != qm::site::LinkMode::Standard)
        return true;
    QString password;
    // The password is asked for only when a user name is set, at each start, and is never kept in
    // m_crawlSettings. A cancelled prompt gives nullopt and stops the start; an empty string
    // counts as a typed password.
    if (!m_crawlSettings.authUser.isEmpty()) {
        const std::optional<QString> typed = askPassword(
            this, QStringLiteral("Crawl settings"),
            QStringLiteral("Password of %1 for the site:").arg(m_crawlSettings.authUser));
        if (!typed)
            return false;
        password = *typed;
    }
    options->scope = crawlScopeOf(m_crawlSettings);
    options->requests = siteRequestsOf(m_crawlSettings, password);
    // The engine's pages are made on the first run that asks for them and kept for the next.
    options->render = m_crawlSettings.runScripts;
    // The renderer is a child of the window and is handed to the crawl once; a later run with
    // runScripts off keeps it but sets render to false.
    if (options->render && !m_renderer) {
        m_renderer = new qm::browser::EnginePageRenderer(this);
        m_crawl->setRenderer(m_renderer);
    }
    return true;
}

CrawlSettingsDialog *SiteAnalysisWindow::openCrawlSettings()
{
    // Only one dialog is shown at a time: a visible one is raised and returned; otherwise a new
    // one is made.
    if (auto *open = findChild<CrawlSettingsDialog *>(); open && open->isVisible()) {
        open->raise();
        return open;
    }
    auto *dialog = new CrawlSettingsDialog(m_crawlSettings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The settings are taken and saved to the registry only on OK; Cancel leaves the previous ones
    // in use.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        m_crawlSettings = dialog->settings();
        saveCrawlSettings(store::RegistryStore(), m_crawlSettings);
    });
    dialog->show();
    return dialog;
}

void SiteAnalysisWindow::stopRun()
{
    m_crawl->stop();
}

void SiteAnalysisWindow::onProgress(int level, int pagesDone)
{
    // For example, level 2 after 37 pages reads "Level 2: 37 pages done".
    m_progress->setText(QStringLiteral("Level %1: %2 pages done").arg(level).arg(pagesDone));
}

// "N pages, M rows, K broken, F failed" for the lists shown, the note in brackets after it.
// A page is counted once however many spellings list it, as the crawl store counts it.
void SiteAnalysisWindow::showSummary(const QString &note)
{
    // Separator rows are left out of the row count, so a list of 4 results and 1 separator counts
    // 4 rows.
    const qm::site::SiteRows &listed = m_rowModel->rows();
    const qsizetype rows =
        std::count_if(listed.cbegin(), listed.cend(),
                      [](const qm::site::SiteRow &row) { return !row.isSeparator(); });
    history::PageCount pages;
    pages.addRows(listed);
    pages.addAddresses(m_brokenModel->addresses());
    showSummary(note, pages.pages(), rows);
}

void SiteAnalysisWindow::showSummary(const QString &note, qint64 pages, qint64 rows)
{
    // For example, 1 page, 3 rows, no broken links, 2 problems and a note read "1 page, 3 rows, 0
    // broken, 2 failed (stopped: the lists are partial)". The broken and failed counts always come
    // from the models, not from the arguments.
    QString text = QStringLiteral("%1, %2, %3 broken, %4 failed")
                       .arg(counted(pages, u"page"), counted(rows, u"row"))
                       .arg(m_brokenModel->addresses().size())
                       .arg(m_problemModel->problems().size());
    if (!note.isEmpty())
        text += QStringLiteral(" (") + note + u')';
    // The summary takes the progress label's place; the bold status line is hidden.
    m_status->hide();
    m_progress->setText(text);
    m_progress->show();
}

void SiteAnalysisWindow::showEndedRun(const qm::site::SiteRows &rows,
                                      const QStringList &brokenLinks,
                                      const qm::site::SiteProblems &problems, const QString &note)
{
    // Replaces whatever the lists held, including any live run's rows, with the stored run's
    // lists.
    clearLists();
    m_rowModel->appendRows(rows);
    m_brokenModel->appendAddresses(brokenLinks);
    m_problemModel->appendProblems(problems);
    fitListColumns();
    m_shownNote = note;
    showSummary(note);
    // If setRowsPending(true) came first, Save stays off until the last slice has arrived.
    m_save->setEnabled(!m_rowsPending);
}

void SiteAnalysisWindow::appendShownRows(const qm::site::SiteRows &rows)
{
    m_rowModel->appendRows(rows);
}

void SiteAnalysisWindow::setRowsPending(bool pending)
{
    m_rowsPending = pending;
    // Save needs both conditions: no stored rows still pending and no crawl running.
    m_save->setEnabled(!pending && !isRunning());
}

void SiteAnalysisWindow::showShownRunCounts(qint64 pages, qint64 rows)
{
    // During a live run the stored run's counts are ignored, so they do not overwrite the run's
    // own progress text.
    if (!isRunning())
        showSummary(m_shownNote, pages, rows);
}

void SiteAnalysisWindow::onRunFinished()
{
    // A run ended by Stop gets a note saying the lists are partial; a run that ended by itself
    // gets no note.
    const bool stopped = m_crawl->outcome() == qm::site::SiteCrawl::Outcome::Stopped;
    showSummary(stopped ? QStringLiteral("stopped: the lists are partial") : QString());
    fitListColumns();
    m_stop->setEnabled(false);
    // The queue is emptied before any box runs, so it starts empty for the next run even if the
    // loop below returns early.
    const auto messages = std::exchange(m_pendingMessages, {});
    // A message box runs while the window waits; the window may be gone when it returns.
    const QPointer<SiteAnalysisWindow> alive(this);
    for (const auto &[text, kind] : messages) {
        showMessage(this, text, boxKind(kind));
        if (!alive)
            return;
    }
    // Save and Analyze come back only after every message box has been dismissed, and only if the
    // window still exists.
    m_save->setEnabled(true);
    m_analyze->setEnabled(true);
    emit runEnded();
}

void SiteAnalysisWindow::onHeadingClicked(int column)
{
    const Qt::SortOrder order = m_nextSortOrder;
    // The order flips on every click: with Descending next, a click sorts descending and leaves
    // Ascending for the next click, whichever column is clicked.
    m_nextSortOrder = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_rowModel->sort(column, order);
    m_results->header()->setSortIndicator(column, order);
    m_results->header()->setSortIndicatorShown(true);
}

// A path the Save dialog can open in: the data folder when it is there, else the user's
// documents (or home) folder, with a proposed name that cannot be read as folders.
QString SiteAnalysisWindow::saveStartPath() const
{
    QString name = qm::site::proposedSaveFileName(m_url->text());
    for (const QChar c : {u'/', u'\\', u':'})
        name.replace(c, u'_');
    QString folder = dataFolder();
    // An empty or missing documents location fails isDir and falls back to the home folder; the
    // slash is added because neither path ends in one.
    if (!QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir())
            folder = QDir::homePath();
        folder += u'/';
    }
    return folder + name;
}

void SiteAnalysisWindow::save()
{
    // save is a public slot and can be called directly, so it checks the action's state itself.
    if (!m_save->isEnabled())
        return;
    // After a save, the desktop opens the data folder rather than the folder the file went to, and
    // only if the data folder exists.
    const QString folder = dataFolder();
    const QString path = askSaveFileName(this, QStringLiteral("Save"), saveStartPath(),
                                         QStringLiteral("Excel Files (*.xlsx);;CSV Files (*.csv)"));
    if (path.isEmpty())
        return;
    const store::SaveResult saved = qm::site::saveSiteRows(path, m_rowModel->rows());
    // A failed save shows its error text as a warning and opens nothing.
    if (!saved) {
        showMessage(this, saved.errorText(), text::MessageKind::Warning);
        return;
    }
    const int cutCells = saved->cutCells;
    const QPointer<SiteAnalysisWindow> alive(this);
    if (cutCells > 0)
        showMessage(this, store::cutCellsWarning(cutCells), text::MessageKind::Warning);
    // kept: users rely on this text, spelling included
    showMessage(this, QStringLiteral("Data save successfuly."), text::MessageKind::Information);
    // Both message boxes wait for the user; winId and m_shell are used only if the window survived
    // them.
    if (alive && QFileInfo(folder).isDir())
        m_shell.openDocument(std::optional<quintptr>(winId()), folder);
}

void SiteAnalysisWindow::closeWindow()
{
    // Shows the owner before closing, and closing deletes this window.
    if (QWidget *owner = parentWidget())
        owner->show();
    close();
}

} // namespace qm::gui
