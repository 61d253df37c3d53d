/*
 * Ties one SerpRun to the analysis, result set and resume windows and to the main window. The
 * analysis and result set windows are created on first need; a new resume window is made after
 * each Run that collects. runRanges validates the input and starts the Run, and the Run's signals
 * then drive the windows. A range start disables the main and analysis windows under a busy
 * cursor. The end of the search phase makes the analysis window usable again and shows the result
 * set. Appended rows reach the result set models. A finished Run opens the resume window, whose
 * closing restores everything. The Run's messages hold it until the user answers.
 */
#include "gui/serp/serpanalysis.h"

#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/common/windowplacement.h"
#include "gui/serp/browserresultssource.h"
#include "gui/serp/resultsetwindow.h"
#include "gui/serp/resumewindow.h"
#include "gui/serp/serpanalysiswindow.h"
#include "gui/serp/serpgridmodel.h"
#include "gui/serp/serpstatustext.h"
#include "gui/shell/mainwindow.h"
#include "serp/serprun.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QWindow>

#include <algorithm>

namespace qm::gui {

namespace {

// A results page loads in a browser, scripts and all: it gets at least this long.
constexpr qint64 kMinimumResultsPageTimeoutMs = 30'000;

// Windows of the analysis belong to the main window without being its children, so the
// main window can be disabled while they stay usable.
void ownBy(QWidget *window, QWidget *owner)
{
    // winId() makes native windows exist; without both handles no transient parent is set.
    window->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
}

} // namespace

// Parented to the main window, so it is deleted with it.
SerpAnalysis::SerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell)
    : QObject(&mainWindow), m_main(mainWindow), m_shell(shell),
      m_source(new BrowserResultsSource(&mainWindow, this)),
      m_run(new serp::SerpRun(m_source, this))
{
    // With hold on, the Run waits after each message until answerMessage is called (see
    // onMessage).
    m_run->setHoldOnMessages(true);
    connectRun();
    connect(&mainWindow, &MainWindow::closing, this, &SerpAnalysis::closeAll);
    // A timeout text change creates the analysis window if it does not exist yet.
    connect(&AppSession::instance(), &AppSession::serpTimeoutTextChanged, this,
            [this](const QString &text) { ensureWindow()->setTimeoutText(text); });
}

SerpAnalysisWindow *SerpAnalysis::analysisWindow() const
{
    return m_window;
}

ResultSetWindow *SerpAnalysis::resultSetWindow() const
{
    return m_resultSet;
}

ResumeWindow *SerpAnalysis::resumeWindow() const
{
    return m_resume;
}

// Restores any busy cursor set here. The windows are not children of this object, so they are
// deleted explicitly.
SerpAnalysis::~SerpAnalysis()
{
    setBusyCursor(false);
    delete m_resume;
    delete m_resultSet;
    delete m_window;
}

bool SerpAnalysis::running() const
{
    return m_run->isRunning();
}

// Creates and wires the window only once; later calls return the same one.
SerpAnalysisWindow *SerpAnalysis::ensureWindow()
{
    if (m_window)
        return m_window;
    m_window = new SerpAnalysisWindow;
    ownBy(m_window, &m_main);
    connect(m_window, &SerpAnalysisWindow::runRequested, this, &SerpAnalysis::runRanges);
    // The menu's one-pass search has no engine of its own: it runs the listed ranges.
    connect(m_window, &SerpAnalysisWindow::searchRequested, this, &SerpAnalysis::runRanges);
    connect(m_window, &SerpAnalysisWindow::cancelRequested, this, &SerpAnalysis::cancel);
    return m_window;
}

SerpAnalysisWindow *SerpAnalysis::openWindow()
{
    SerpAnalysisWindow *window = ensureWindow();
    // Placed before it shows, so that the window manager maps it where it belongs: where it
    // was the last time when that place is on this screen, else in the middle of the screen.
    if (!window->isVisible() && !window->positionKept())
        centreOnScreen(window, &m_main);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ResultSetWindow *SerpAnalysis::ensureResultSet()
{
    if (m_resultSet)
        return m_resultSet;
    // The callback may outlive this object, so it goes through a QPointer and gives an empty
    // phrase once this object or its analysis window is gone.
    const QPointer<SerpAnalysis> self(this);
    m_resultSet = new ResultSetWindow(m_shell, [self] {
        return self && self->m_window ? self->m_window->phraseBox()->text() : QString();
    });
    ownBy(m_resultSet, &m_main);
    connect(m_resultSet, &ResultSetWindow::closed, this, &SerpAnalysis::onResultSetClosed);
    connect(m_resultSet, &ResultSetWindow::openInBrowserRequested, this,
            [this](const QString &address) { m_main.showInBrowser(address); });
    return m_resultSet;
}

void SerpAnalysis::connectRun()
{
    using serp::SerpRun;
    connect(m_run, &SerpRun::rangeStarted, this, &SerpAnalysis::onRangeStarted);
    connect(m_run, &SerpRun::searchPhaseEnded, this, &SerpAnalysis::onSearchPhaseEnded);
    connect(m_run, &SerpRun::rangeEnded, this,
            [this](qsizetype, bool noResults) { onRangeEnded(noResults); });
    connect(m_run, &SerpRun::resultsTotalChanged, this, [this](qint64 total) {
        if (m_window)
            m_window->setWindowTitle(analysisCaption(total));
    });
    connect(m_run, &SerpRun::progressed, this, &SerpAnalysis::onProgress);
    connect(m_run, &SerpRun::invalidUrlsFound, this,
            [this](const QString &text) { ensureResultSet()->showInvalidUrls(text); });
    connect(m_run, &SerpRun::rowsAppended, this, &SerpAnalysis::onRowsAppended);
    connect(m_run, &SerpRun::message, this, &SerpAnalysis::onMessage);
    // The finished flag is ignored; onRunFinished asks the Run whether anything was collected.
    connect(m_run, &SerpRun::finished, this, [this](bool) { onRunFinished(); });
}

void SerpAnalysis::onMessage(const serp::SerpMessage &message)
{
    // The Run waits for the answer; the pointer is the user's again meanwhile.
    setBusyCursor(false);
    const QPointer<SerpAnalysis> self(this);
    // The box opens over the analysis window and is kept for closeAll. Any answer, whatever its
    // index, lets the Run go on.
    m_messageBox = openMessage(m_window, message.text, message.kind, message.title, [self](int) {
        if (self)
            self->m_run->answerMessage();
    });
}

void SerpAnalysis::onProgress(const serp::SerpProgress &progress)
{
    // The Initializing phase titles the result set window, creating it if needed.
    if (progress.phase == serp::SerpPhase::Initializing)
        ensureResultSet()->setWindowTitle(serp::resultSetCaption(m_run->settings().input.phrase));
    const QString status = serpStatusText(progress);
    if (showsInAnalysisWindow(progress.phase) && m_window)
        m_window->setStatus(status);
    // Which window shows a status is chosen by its phase; a phase may show in both.
    if (showsInResultSetWindow(progress.phase))
        onResultSetStatus(status);
}

void SerpAnalysis::onResultSetStatus(const QString &status)
{
    ensureResultSet()->setStatus(status);
    // While a range is worked on, the analysis window shows the same progress.
    if (m_rangeInProgress && m_window)
        m_window->setStatus(status);
}

// A positive override wins. Otherwise the options' seconds are used, but never less than 30 s: 20
// s gives 30000 ms, 45 s gives 45000 ms, and no window gives 30000 ms.
qint64 SerpAnalysis::resultsPageTimeoutMs() const
{
    if (m_pageTimeoutOverrideMs > 0)
        return m_pageTimeoutOverrideMs;
    const qint64 options = m_window ? qint64(m_window->timeoutSeconds()) * 1000 : 0;
    return std::max(kMinimumResultsPageTimeoutMs, options);
}

void SerpAnalysis::runRanges()
{
    SerpAnalysisWindow *window = ensureWindow();
    if (m_run->isRunning())
        return; // one Run at a time
    // A result set window left from a previous Run gets back an empty word grid.
    if (m_resultSet)
        m_resultSet->resetForRun(
            {serp::wordGridHeaderRow(), serp::gridRow(serp::kWordGridColumns)});
    window->setRunButtonShown(false);
    const serp::RunInput input = window->input();
    // On refusal the reason is shown and the Run button comes back, so nothing else changes.
    if (const auto checked = serp::validateRun(input); !checked) {
        m_messageBox = openMessage(window, checked.errorText(), text::MessageKind::Information,
                                   QString(), [](int) {});
        window->setRunButtonShown(true);
        return;
    }
    // Called only once the input is valid, just before the Run starts.
    window->keepRangesForRun();
    serp::SerpRunSettings settings;
    settings.input = input;
    settings.timeoutSeconds = window->timeoutSeconds();
    settings.parallel = AppSession::instance().harvestSettings().parallelRequests;
    // The pace is set in seconds and given to the Run in milliseconds.
    settings.resultsPagePaceMs =
        qint64(AppSession::instance().harvestSettings().serpPaceSeconds) * 1000;
    settings.resultsPageTimeoutMs = resultsPageTimeoutMs();
    window->setRunClock(true);
    m_run->start(settings);
}

void SerpAnalysis::cancel()
{
    m_run->cancel();
    // The Run button returns at once, without waiting for the Run to finish.
    if (m_window)
        m_window->setRunButtonShown(true);
}

void SerpAnalysis::onRangeStarted(qsizetype index)
{
    m_rangeInProgress = true;
    // The search phase: the browser works for the analysis and both windows wait.
    if (m_window) {
        m_window->showRangeInProgress(index);
        m_window->setControlsEnabled(false);
        m_window->setEnabled(false);
    }
    setMainEnabled(false);
    setBusyCursor(true);
    // Created now, so the rows and status of this range have a window to go to.
    ensureResultSet();
}

void SerpAnalysis::onSearchPhaseEnded()
{
    setBusyCursor(false);
    if (m_window) {
        m_window->setEnabled(true);
        m_window->setControlsEnabled(true);
        // Only the search menu and Cancel change state here; the rest of the window is usable
        // again.
        m_window->setSearchMenuEnabled(false);
        m_window->setCancelEnabled(true);
        // The page analysis goes on behind a usable window: its pointer says so.
        m_window->setCursor(Qt::BusyCursor);
    }
    ResultSetWindow *resultSet = ensureResultSet();
    resultSet->wordGrid()->show();
    // The window is placed beside the analysis window only the first time it shows, not while it
    // is already visible.
    if (!resultSet->isVisible()) {
        // A window of its own beside the analysis window, which keeps Cancel in sight.
        if (m_window)
            placeBeside(resultSet, m_window);
        resultSet->show();
    }
}

void SerpAnalysis::onRangeEnded(bool noResults)
{
    m_rangeInProgress = false;
    setBusyCursor(false);
    if (!m_window)
        return;
    m_window->setEnabled(true);
    m_window->setControlsEnabled(true);
    m_window->setCancelEnabled(false);
    m_window->unsetCursor();
    // A range with no results lets the user start a new Run at once.
    if (noResults)
        m_window->setRunButtonShown(true);
}

void SerpAnalysis::onRowsAppended(serp::SerpGrid grid, qsizetype first, qsizetype count)
{
    // Copies just the new slice of the Run's grid, first to first + count - 1.
    const serp::GridRows rows = m_run->grid(grid).mid(first, count);
    switch (grid) {
    case serp::SerpGrid::ResultSet:
        ensureResultSet()->resultModel()->appendRows(rows);
        break;
    case serp::SerpGrid::Words:
        ensureResultSet()->wordModel()->appendRows(rows);
        break;
    case serp::SerpGrid::Resume:
        break; // the resume window takes the rows whole when it opens
    }
}

void SerpAnalysis::onRunFinished()
{
    if (m_window)
        m_window->setRunClock(false);
    // Without collected results or an analysis window, everything is restored at once and no
    // resume window is shown.
    if (!m_run->collected() || !m_window) {
        restoreAfterRun();
        return;
    }
    if (m_resultSet)
        m_resultSet->widenWordGrid();
    m_window->setRunButtonShown(true);
    showResume();
}

void SerpAnalysis::showResume()
{
    // Any earlier resume window is replaced by a new one built from the Run's whole resume grid.
    delete m_resume;
    m_resume = new ResumeWindow(m_shell, m_run->grid(serp::SerpGrid::Resume));
    ownBy(m_resume, &m_main);
    const serp::RunInput input = m_window->input();
    m_resume->setInput(input.phrase, input.terms, m_window->listedRanges());
    // Application modal: the other windows stay blocked until it closes and closed() calls
    // restoreAfterRun.
    m_resume->setWindowModality(Qt::ApplicationModal);
    connect(m_resume, &ResumeWindow::closed, this, &SerpAnalysis::restoreAfterRun);
    centreOnScreen(m_resume, m_window);
    m_resume->show();
}

void SerpAnalysis::restoreAfterRun()
{
    if (m_window) {
        m_window->restoreRangeLists();
        m_window->setEnabled(true);
    }
    setMainEnabled(true);
    // Emitted both when a Run ends without collecting and when the resume window closes.
    emit runEnded();
}

void SerpAnalysis::onResultSetClosed()
{
    if (m_window) {
        m_window->setEnabled(true);
        m_window->showRangeLists();
        m_window->setRunButtonShown(true);
    }
    setMainEnabled(true);
}

void SerpAnalysis::setBusyCursor(bool busy)
{
    // The application's override cursors stack, so the flag makes sure this object sets and
    // restores the busy cursor once each.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void SerpAnalysis::setMainEnabled(bool enabled)
{
    m_main.setEnabled(enabled);
}

void SerpAnalysis::closeAll()
{
    m_run->cancel();
    m_source->release();
    setBusyCursor(false);
    // The message box closes first, then the resume, result set and analysis windows; the ones
    // that do not exist are skipped.
    for (QWidget *window :
         {static_cast<QWidget *>(m_messageBox), static_cast<QWidget *>(m_resume),
          static_cast<QWidget *>(m_resultSet), static_cast<QWidget *>(m_window)}) {
        if (window)
            window->close();
    }
}

SerpAnalysis *installSerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell)
{
    auto *analysis = new SerpAnalysis(mainWindow, shell);
    // The main window's action opens or raises the analysis window, and the action is enabled only
    // once this is wired.
    QObject::connect(mainWindow.rankodexAction(), &QAction::triggered, analysis,
                     [analysis] { analysis->openWindow(); });
    mainWindow.rankodexAction()->setEnabled(true);
    return analysis;
}

} // namespace qm::gui
