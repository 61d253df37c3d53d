/*
 * Ties the harvest session, its spider run and the full harvest to the main window's widgets. The
 * constructor builds all three and wires their signals in four groups. A run starts from an action
 * that first reads the browser's current document asynchronously, waiting for a page load to end
 * if needed, and then hands the elements to the spider run or the full harvest. Progress, log
 * lines and list captions flow from the session back into the panels through connections. The busy
 * flags and the run's own state keep a second run from starting while one is pending or going on.
 */
#include "gui/harvest/harvestcontroller.h"

#include "browser/documentreader.h"
#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/harvest/harvestexports.h"
#include "gui/harvest/keywordlistmodel.h"
#include "gui/harvest/keywordviewbinding.h"
#include "gui/harvest/metataglistmodel.h"
#include "gui/harvest/statswindow.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/headerfit.h"
#include "gui/shell/leftpanel.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/rightpanel.h"
#include "gui/shell/twips.h"
#include "harvest/fullharvest.h"
#include "harvest/harvestsession.h"
#include "harvest/keywordmatching.h"
#include "harvest/metatypefilter.h"
#include "harvest/spiderrun.h"
#include "sibling/lumbralink.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTreeView>
#include <QWebEngineView>

#include <cmath>

namespace qm::gui {

namespace {

// Shows a model in a view in place of the shell's placeholder.
void showModel(QTreeView *view, QAbstractItemModel *model)
{
    // The placeholder is deleted only when the view owns it; a model with another parent is left
    // to its owner.
    QAbstractItemModel *placeholder = view->model();
    view->setModel(model);
    if (placeholder && placeholder->parent() == view)
        placeholder->deleteLater();
}

// A click on a column title sorts the core's list; the arrow shows the order it took.
template <typename List> void sortOnTitleClick(QTreeView *view, List &list, QObject *context)
{
    QHeaderView *header = view->header();
    header->setSectionsClickable(true);
    // The lambda holds the list by reference, so the list must outlive the context object, whose
    // destruction ends the connection.
    QObject::connect(header, &QHeaderView::sectionClicked, context, [view, &list](int column) {
        list.sortByColumn(column);
        view->header()->setSortIndicatorShown(true);
        view->header()->setSortIndicator(column, list.sortOrder());
    });
}

} // namespace

// Members are built in declaration order, so the session exists before the run and the full
// harvest that take it by reference. All three are children of this object.
HarvestController::HarvestController(MainWindow &mainWindow, store::ShellPort &shell,
                                     const store::RegistryStore &registry)
    : QObject(&mainWindow), m_mainWindow(mainWindow), m_shell(shell),
      m_lumbra(std::make_unique<sibling::LumbraLink>(registry)),
      m_session(new harvest::HarvestSession(this)), m_run(new harvest::SpiderRun(*m_session, this)),
      m_fullHarvest(new harvest::FullHarvest(*m_session, *m_run, this))
{
    connectRun();
    connectLists();
    connectFilter();
    connectCommands();
}

// The session, run and full harvest are children that ~QObject deletes after this body runs.
// data() is null if the window is already gone, and deleting null does nothing.
HarvestController::~HarvestController()
{
    // The window reads the session; it goes first.
    delete m_statsWindow.data();
}

web::MetaTagStore &HarvestController::tagStore() const
{
    return m_session->tagStore();
}

StatsWindow *HarvestController::statsWindow() const
{
    return m_statsWindow.data();
}

bool HarvestController::isBusy() const
{
    // Four states count: waiting for a page load, reading the document, the spider run and the
    // full harvest. A request made during any of them is ignored by readDocumentThen.
    return m_waitingForLoad || m_readingDocument || m_run->isRunning() ||
           m_fullHarvest->isRunning();
}

harvest::HarvestSettings HarvestController::settings() const
{
    // Read afresh on each call, so a run uses the options as they stand when it starts.
    return AppSession::instance().harvestSettings();
}

void HarvestController::connectRun()
{
    RightPanel *right = m_mainWindow.rightPanel();
    connect(m_run, &harvest::SpiderRun::started, this, [this, right] {
        right->viewLogButton()->setEnabled(true);
        right->clearLogButton()->setEnabled(true);
        // Nothing of the last run's progress or totals stays while this one begins.
        right->progressBar()->setValue(0);
        m_session->keywordList().resetCaption();
    });
    // Stop means something only while the run visits links.
    connect(m_run, &harvest::SpiderRun::visitingChanged, right->stopButton(),
            &QPushButton::setEnabled);
    connect(right->stopButton(), &QPushButton::clicked, this, &HarvestController::stop);
    connect(&m_session->log(), &harvest::HarvestLog::appended, this,
            &HarvestController::appendToLogBox);
    connect(&m_session->log(), &harvest::HarvestLog::cleared, right->logBox(),
            &QPlainTextEdit::clear);
    connect(right->clearLogButton(), &QPushButton::clicked, m_session,
            &harvest::HarvestSession::clearLog);
    connect(m_session, &harvest::HarvestSession::progressChanged, right->progressBar(),
            [bar = right->progressBar()](double progress) {
                // Floor keeps the bar below 100 until the progress is exactly 100; for example,
                // 99.7 shows as 99.
                bar->setValue(int(std::floor(progress)));
            });
    connect(m_fullHarvest, &harvest::FullHarvest::completed, this, &HarvestController::onCompleted);
    connect(&m_mainWindow, &MainWindow::closing, this, [this] {
        if (m_statsWindow)
            m_statsWindow->close();
        stop();
        // Statistics still being worked out would open their window over a closed one.
        m_fullHarvest->abandon();
    });
}

void HarvestController::connectLists()
{
    m_metaTagModel = new MetaTagListModel(m_session->metaTagList(), this);
    QTreeView *titles = m_mainWindow.metaTagView();
    showModel(titles, m_metaTagModel);
    titles->header()->resizeSection(harvest::MetaTagList::AppearsColumn, 55);
    titles->header()->resizeSection(harvest::MetaTagList::ShareColumn, 55);
    fitHeaderToCaptions(*titles->header());
    sortOnTitleClick(titles, m_session->metaTagList(), this);

    m_keywordModel = new KeywordListModel(m_session->keywordList(), this);
    QTreeView *keywords = m_mainWindow.keywordView();
    showModel(keywords, m_keywordModel);
    keywords->header()->resizeSection(harvest::KeywordList::KeywordColumn, twips(1800));
    fitHeaderToCaptions(*keywords->header());
    sortOnTitleClick(keywords, m_session->keywordList(), this);
    // The binding is parented to this controller, so it lives as long as the controller; no
    // pointer to it is kept.
    new KeywordViewBinding(*keywords, *m_keywordModel, this);

    QGroupBox *frame = m_mainWindow.resultsFrame();
    // The title is set once from the current caption and then follows captionChanged.
    frame->setTitle(m_session->keywordList().caption());
    connect(&m_session->keywordList(), &harvest::KeywordList::captionChanged, frame,
            &QGroupBox::setTitle);
}

void HarvestController::connectFilter()
{
    LeftPanel *left = m_mainWindow.leftPanel();
    for (int index = 0; index < harvest::kMetaTypeBoxCount; ++index) {
        // Indexes for which metaViewCheck gives no box are skipped. Each box click and each text
        // change rebuilds the whole filter through applyFilter.
        if (QCheckBox *box = left->metaViewCheck(index))
            connect(box, &QCheckBox::clicked, this, &HarvestController::applyFilter);
    }
    connect(left->filterEdit(), &QLineEdit::textChanged, this, &HarvestController::applyFilter);
    connect(left, &LeftPanel::analyzeRequested, this, [this, left] {
        // Matching uses the keyword box's text at the moment of the request, together with the
        // session's locale.
        harvest::matchKeyword(m_session->metaTagList(), left->keywordEdit()->text(),
                              m_session->locale());
    });
    left->setAnalyzeAvailable(true);
}

void HarvestController::applyFilter()
{
    LeftPanel *left = m_mainWindow.leftPanel();
    harvest::MetaTypeFilter filter;
    // A fresh filter is built each time. Every box present sets its index, and missing ones keep
    // the filter's defaults, so no earlier choice carries over.
    for (int index = 0; index < harvest::kMetaTypeBoxCount; ++index) {
        if (QCheckBox *box = left->metaViewCheck(index))
            filter.setChecked(index, box->isChecked());
    }
    filter.setFilterText(left->filterEdit()->text());
    m_session->applyMetaTypeFilter(filter);
}

void HarvestController::connectCommands()
{
    RightPanel *right = m_mainWindow.rightPanel();
    harvest::KeywordList &list = m_session->keywordList();
    connect(right->selectAllButton(), &QPushButton::clicked, this, [this, &list] {
        list.selectAll();
        m_mainWindow.keywordView()->setFocus();
    });
    connect(right->unselectAllButton(), &QPushButton::clicked, this,
            [&list] { list.unselectAll(); });
    connect(right->clearButton(), &QPushButton::clicked, this, [&list] { list.clearSelected(); });
    connect(right->exportButton(), &QPushButton::clicked, this, [this] {
        exportHarvestFile(&m_mainWindow, m_shell, *m_lumbra, *m_session,
                          harvest::HarvestFileKind::Keywords);
    });
    connect(m_mainWindow.leftPanel()->exportTitlesButton(), &QPushButton::clicked, this, [this] {
        exportHarvestFile(&m_mainWindow, m_shell, *m_lumbra, *m_session,
                          harvest::HarvestFileKind::Metatags);
    });
    connect(m_mainWindow.exportAction(), &QAction::triggered, this,
            [this] { exportSelectedKeywordRows(&m_mainWindow, *m_session); });
    connect(m_mainWindow.runAction(), &QAction::triggered, this,
            &HarvestController::runFullHarvest);
    connect(m_mainWindow.spiderAction(), &QAction::triggered, this, &HarvestController::runSpider);
    // Enabled only here, after each has its handler connected above.
    for (QPushButton *button :
         {right->selectAllButton(), right->unselectAllButton(), right->clearButton(),
          right->exportButton(), m_mainWindow.leftPanel()->exportTitlesButton()})
        button->setEnabled(true);
    for (QAction *action :
         {m_mainWindow.runAction(), m_mainWindow.spiderAction(), m_mainWindow.exportAction()})
        action->setEnabled(true);
}

void HarvestController::appendToLogBox(const QString &text)
{
    QPlainTextEdit *box = m_mainWindow.logBox();
    QString shown = text;
    // "\r\n" must be replaced before a lone "\r"; in the other order, each "\r\n" would become two
    // line breaks. Example: "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QTextCursor cursor = box->textCursor();
    // Text always goes to the end of the box, whatever the user's caret or selection was.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    // The caret goes to the end, so the box shows its last line.
    box->setTextCursor(cursor);
    box->ensureCursorVisible();
    // Lines are read from their start; the caret's place must not scroll them sideways.
    box->horizontalScrollBar()->setValue(0);
}

void HarvestController::runFullHarvest()
{
    readDocumentThen(&HarvestController::startFullHarvest);
}

void HarvestController::runSpider()
{
    readDocumentThen(&HarvestController::startSpider);
}

void HarvestController::stop()
{
    m_run->stop();
}

void HarvestController::readDocumentThen(
    void (HarvestController::*start)(const web::DocumentElements &))
{
    // One run at a time.
    if (isBusy())
        return;
    BrowserPane *pane = m_mainWindow.browserPane();
    // A page still loading is waited for rather than read half-built.
    if (pane && pane->isBusy()) {
        waitForLoadThen(start);
        return;
    }
    QWebEngineView *view = m_mainWindow.browserView();
    // With no browser view, the chosen start runs at once on empty document elements.
    if (!view) {
        (this->*start)({});
        return;
    }
    // Set before the asynchronous read, so isBusy refuses a second request in the meantime.
    m_readingDocument = true;
    QPointer<HarvestController> self(this);
    browser::readDocumentElements(view->page(), [self, start](const web::DocumentElements &all) {
        // The callback may arrive after this controller is destroyed. The guarded pointer is null
        // then, and the result is dropped.
        if (!self)
            return;
        self->m_readingDocument = false;
        (self.data()->*start)(all);
    });
}

void HarvestController::waitForLoadThen(
    void (HarvestController::*start)(const web::DocumentElements &))
{
    // The page being loaded is the one asked for: its links are read once it is there.
    m_waitingForLoad = true;
    m_mainWindow.statusBar()->showMessage(waitingForLoadText());
    // The connection fires once. Since isBusy stays true while waiting, repeated requests cannot
    // stack further connections.
    connect(
        m_mainWindow.browserPane(), &BrowserPane::downloadComplete, this,
        [this, start] {
            // Cleared before calling readDocumentThen, whose isBusy check would otherwise refuse
            // the restart. If the pane is busy again, the wait is simply set up anew.
            m_waitingForLoad = false;
            m_mainWindow.statusBar()->clearMessage();
            readDocumentThen(start);
        },
        Qt::SingleShotConnection);
}

void HarvestController::prepareRun()
{
    m_run->setPoliteness(AppSession::instance().politeness());
    m_run->setFetchTimeoutSeconds(
        harvest::SpiderRun::linkTimeoutSeconds(settings().requestTimeout));
}

void HarvestController::startFullHarvest(const web::DocumentElements &elements)
{
    prepareRun();
    // The full harvest is handed this question as a callback. It returns true only for an explicit
    // Yes, so any other answer counts as No.
    m_fullHarvest->start(elements, settings(), [this] {
        return showMessage(&m_mainWindow, harvest::FullHarvest::deleteQuestionText(),
                           text::MessageKind::YesNoQuestionNoDefault) == kAnswerYes;
    });
}

void HarvestController::startSpider(const web::DocumentElements &elements)
{
    prepareRun();
    m_run->start(elements, settings());
}

void HarvestController::onCompleted(const QString &message)
{
    showMessage(&m_mainWindow, message, text::MessageKind::Plain);
    // The statistics window opens after the message call returns. open may give null, and then
    // only fullHarvestDone is emitted.
    m_statsWindow = StatsWindow::open(*m_session, m_shell, &m_mainWindow);
    if (m_statsWindow)
        emit statsWindowOpened(m_statsWindow);
    emit fullHarvestDone();
}

HarvestController *installHarvest(MainWindow &mainWindow, store::ShellPort &shell,
                                  const store::RegistryStore &registry)
{
    // The constructor parents the controller to the main window, so the window owns the returned
    // pointer.
    return new HarvestController(mainWindow, shell, registry);
}

} // namespace qm::gui
