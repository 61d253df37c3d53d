#pragma once

#include "serp/serpmessages.h"
#include "serp/serpphase.h"

#include <QObject>
#include <QPointer>

namespace qm::serp {
class SerpRun;
enum class SerpGrid;
} // namespace qm::serp

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

class BrowserResultsSource;
class MainWindow;
class ResultSetWindow;
class ResumeWindow;
class SerpAnalysisWindow;

// The SERP analysis of the desktop program: opens the analysis window from the main window's
// Rankodex action, runs the analysis through the main window's browser and shows its results
// in the result set and resume windows, in the states each step of a Run gives them.
class SerpAnalysis : public QObject
{
    Q_OBJECT
public:
    SerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell);
    ~SerpAnalysis() override;

    // The analysis window, opened (or brought to the front) as the Rankodex action does.
    SerpAnalysisWindow *openWindow();

    SerpAnalysisWindow *analysisWindow() const;
    ResultSetWindow *resultSetWindow() const;
    ResumeWindow *resumeWindow() const;
    serp::SerpRun *run() const { return m_run; }
    bool running() const;

    // Starts a Run over the listed ranges, as Enter in the phrase or the Run button does.
    void runRanges();
    void cancel();

    // The longest a results page may load: the options' request time-out, never below 30 s.
    qint64 resultsPageTimeoutMs() const;
    // Replaces that bound (tests); 0 or less goes back to the rule above.
    void setResultsPageTimeoutMs(qint64 milliseconds) { m_pageTimeoutOverrideMs = milliseconds; }
    // The message box the Run waits on, while one is open.
    QWidget *openMessageBox() const { return m_messageBox; }

signals:
    // The Run has done everything it shows (its last message included).
    void runEnded();

private:
    SerpAnalysisWindow *ensureWindow();
    ResultSetWindow *ensureResultSet();
    void connectRun();
    void onRangeStarted(qsizetype index);
    void onSearchPhaseEnded();
    void onRangeEnded(bool noResults);
    void onProgress(const serp::SerpProgress &progress);
    void onResultSetStatus(const QString &status);
    void onMessage(const serp::SerpMessage &message);
    void onRowsAppended(serp::SerpGrid grid, qsizetype first, qsizetype count);
    void onRunFinished();
    void showResume();
    void restoreAfterRun();
    void onResultSetClosed();
    void setBusyCursor(bool busy);
    void setMainEnabled(bool enabled);
    void closeAll();

    MainWindow &m_main;
    store::ShellPort &m_shell;
    BrowserResultsSource *m_source = nullptr;
    serp::SerpRun *m_run = nullptr;
    QPointer<SerpAnalysisWindow> m_window;
    QPointer<ResultSetWindow> m_resultSet;
    QPointer<ResumeWindow> m_resume;
    QPointer<QWidget> m_messageBox;
    qint64 m_pageTimeoutOverrideMs = 0;
    bool m_busyCursor = false;
    bool m_rangeInProgress = false;
};

// Wires the SERP analysis to the main window: the Rankodex action (menu, tool bar, start
// action) opens its window, and the options' time-out reaches it.
SerpAnalysis *installSerpAnalysis(MainWindow &mainWindow, store::ShellPort &shell);

} // namespace qm::gui
