#include "gui/serp/serpanalysis.h"

#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/serp/browserresultssource.h"
#include "gui/serp/resultsetwindow.h"
#include "gui/serp/resumewindow.h"
#include "gui/serp/serpanalysiswindow.h"
#include "gui/serp/serpgridmodel.h"
#include "gui/shell/mainwindow.h"
#include "serp/serprun.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace qm::gui {

namespace {

// The status the result set window shows once a range's address statistics are written.
const QString kSearchingInUrls = QStringLiteral("Searching in URLs...");

// Windows of the analysis belong to the main window without being its children, so the
// main window can be disabled while they stay usable.
void ownBy(QWidget *window, QWidget *owner)
{
    window->winId();
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
}

bool isNoResultsMessage(const QString &text, int lastPage)
{
    return text == serp::messages::kNoResults || text == serp::tooFewResultsMessage(lastPage);
}

} // namespace

SerpAnalysis::SerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell)
    : QObject(&mainWindow), m_main(mainWindow), m_shell(shell),
      m_source(new BrowserResultsSource(&mainWindow, this)),
      m_run(new serp::SerpRun(m_source, this))
{
    connectRun();
    connect(&mainWindow, &MainWindow::closing, this, &SerpAnalysis::closeAll);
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
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ResultSetWindow *SerpAnalysis::ensureResultSet()
{
    if (m_resultSet)
        return m_resultSet;
    const QPointer<SerpAnalysis> self(this);
    m_resultSet = new ResultSetWindow(m_shell, [self] {
        return self && self->m_window ? self->m_window->phraseBox()->text() : QString();
    });
    ownBy(m_resultSet, &m_main);
    connect(m_resultSet, &ResultSetWindow::closed, this, &SerpAnalysis::onResultSetClosed);
    return m_resultSet;
}

void SerpAnalysis::connectRun()
{
    using serp::SerpRun;
    connect(m_run, &SerpRun::resultSetCaptionChanged, this, [this](const QString &caption) {
        onRangeStarted();
        ensureResultSet()->setWindowTitle(caption);
    });
    connect(m_run, &SerpRun::captionChanged, this, [this](const QString &caption) {
        if (m_window)
            m_window->setWindowTitle(caption);
    });
    connect(m_run, &SerpRun::statusChanged, this, [this](const QString &status) {
        if (m_window)
            m_window->setStatus(status);
    });
    connect(m_run, &SerpRun::resultSetStatusChanged, this, [this](const QString &status) {
        ensureResultSet()->setStatus(status);
        if (status == kSearchingInUrls)
            onSearchPhaseEnded();
    });
    connect(m_run, &SerpRun::invalidUrlsFound, this,
            [this](const QString &text) { ensureResultSet()->showInvalidUrls(text); });
    connect(m_run, &SerpRun::rowsAppended, this, &SerpAnalysis::onRowsAppended);
    connect(m_run, &SerpRun::message, this, [this](const serp::SerpMessage &message) {
        queueStep([this, message] {
            showMessage(m_window, message.text, message.buttons, message.title);
        });
    });
    connect(m_run, &SerpRun::finished, this,
            [this](bool) { queueStep([this] { onRunFinished(); }); });
}

void SerpAnalysis::runRanges()
{
    SerpAnalysisWindow *window = ensureWindow();
    if (m_run->isRunning())
        return; // one Run at a time
    if (m_resultSet)
        m_resultSet->resetForRun(
            {serp::wordGridHeaderRow(), serp::gridRow(serp::kWordGridColumns)});
    window->setRunButtonShown(false);
    const serp::RunInput input = window->input();
    if (const auto refusal = serp::validateRun(input)) {
        showMessage(window, *refusal, serp::kInformation);
        window->setRunButtonShown(true);
        return;
    }
    window->keepRangesForRun();
    m_rangeIndex = -1;
    serp::SerpRunSettings settings;
    settings.input = input;
    settings.timeoutSeconds = window->timeoutSeconds();
    settings.parallel = AppSession::instance().harvestSettings().parallelRequests;
    m_run->start(settings);
}

void SerpAnalysis::cancel()
{
    m_run->cancel();
    if (m_window)
        m_window->setRunButtonShown(true);
}

void SerpAnalysis::onRangeStarted()
{
    ++m_rangeIndex;
    m_searchEnded = false;
    // The search phase: the browser works for the analysis and both windows wait.
    if (m_window) {
        m_window->showRangeInProgress(m_rangeIndex);
        m_window->setControlsEnabled(false);
        m_window->setEnabled(false);
    }
    setMainEnabled(false);
    setBusyCursor(true);
    ensureResultSet();
}

void SerpAnalysis::onSearchPhaseEnded()
{
    m_searchEnded = true;
    setBusyCursor(false);
    if (m_window) {
        m_window->setEnabled(true);
        m_window->setControlsEnabled(true);
        m_window->setSearchMenuEnabled(false);
        m_window->setCancelEnabled(true);
        // The page analysis goes on behind a usable window: its pointer says so.
        m_window->setCursor(Qt::BusyCursor);
    }
    ResultSetWindow *resultSet = ensureResultSet();
    resultSet->wordGrid()->show();
    resultSet->showMaximized();
}

void SerpAnalysis::onRangeEnded()
{
    setBusyCursor(false);
    if (!m_window)
        return;
    m_window->setEnabled(true);
    m_window->setControlsEnabled(true);
    m_window->setCancelEnabled(false);
    m_window->unsetCursor();
    const QList<serp::SerpMessage> &shown = m_run->messagesShown();
    const int lastPage = m_window->listedRanges().value(0).to;
    if (!m_searchEnded && !shown.isEmpty() && isNoResultsMessage(shown.last().text, lastPage))
        m_window->setRunButtonShown(true);
}

void SerpAnalysis::onRowsAppended(serp::SerpGrid grid, qsizetype first, qsizetype count)
{
    const serp::GridRows rows = m_run->grid(grid).mid(first, count);
    switch (grid) {
    case serp::SerpGrid::ResultSet:
        ensureResultSet()->resultModel()->appendRows(rows);
        break;
    case serp::SerpGrid::Words:
        ensureResultSet()->wordModel()->appendRows(rows);
        // The range's closing rows end with the tinted divider.
        if (!rows.isEmpty() && rows.last().mark == serp::RowMark::RangeEnd)
            onRangeEnded();
        break;
    case serp::SerpGrid::Resume:
        break; // the resume window takes the rows whole when it opens
    }
}

void SerpAnalysis::onRunFinished()
{
    const QList<serp::SerpMessage> &shown = m_run->messagesShown();
    const bool collected = !shown.isEmpty() && shown.last().text == serp::messages::kCollected;
    if (!collected || !m_window) {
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
    delete m_resume;
    m_resume = new ResumeWindow(m_shell, m_run->grid(serp::SerpGrid::Resume));
    ownBy(m_resume, &m_main);
    const serp::RunInput input = m_window->input();
    m_resume->setInput(input.phrase, input.terms, m_window->listedRanges());
    m_resume->setWindowModality(Qt::ApplicationModal);
    connect(m_resume, &ResumeWindow::closed, this, &SerpAnalysis::restoreAfterRun);
    m_resume->show();
}

void SerpAnalysis::restoreAfterRun()
{
    if (m_window) {
        m_window->restoreRangeLists();
        m_window->setEnabled(true);
    }
    setMainEnabled(true);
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
    for (QWidget *window : {static_cast<QWidget *>(m_resume), static_cast<QWidget *>(m_resultSet),
                            static_cast<QWidget *>(m_window)}) {
        if (window)
            window->close();
    }
}

void SerpAnalysis::queueStep(std::function<void()> step)
{
    m_steps.append(std::move(step));
    if (!m_draining)
        QTimer::singleShot(0, this, &SerpAnalysis::drainSteps);
}

void SerpAnalysis::drainSteps()
{
    if (m_draining)
        return;
    m_draining = true;
    while (!m_steps.isEmpty()) {
        const std::function<void()> step = m_steps.takeFirst();
        step();
    }
    m_draining = false;
}

SerpAnalysis *installSerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell)
{
    auto *analysis = new SerpAnalysis(mainWindow, shell);
    QObject::connect(mainWindow.rankodexAction(), &QAction::triggered, analysis,
                     [analysis] { analysis->openWindow(); });
    mainWindow.rankodexAction()->setEnabled(true);
    return analysis;
}

} // namespace qm::gui
