#pragma once

#include "serp/runinput.h"

#include <QElapsedTimer>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace qm::gui {

class GapWindow;
class WindowMemory;

// The SERP analysis window (frmLoop, "Rankodex Analyzer Engine."): the engine, the phrase, the
// terms and the ranges of a Run, the request time-out, Run and Cancel in the same place, the
// status line and the menus. What a Run does is the driver's business; this window holds the
// input, checks what is typed and shows the states the driver gives it.
class SerpAnalysisWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit SerpAnalysisWindow(QWidget *parent = nullptr);

    // The input of a Run as the window holds it now.
    serp::RunInput input() const;
    // The ranges of the visible range lists.
    QList<serp::SerpRange> listedRanges() const;
    // The time-out display's text read as a number (its leading digits; none gives 0).
    int timeoutSeconds() const;
    void setTimeoutText(const QString &text);

    void addItem();
    void removeItem();
    void addRange();
    void removeRange();
    void toggleMinimize();
    bool minimized() const { return m_minimized; }
    // True when the size of an earlier opening was put back.
    bool placeKept() const;
    // True when its place on the screen was put back too.
    bool positionKept() const;

    // EnableControls: every control and menu; the status line stays enabled.
    void setControlsEnabled(bool enabled);
    // Run and Cancel share their place: Cancel shows whenever Run is hidden.
    void setRunButtonShown(bool shown);
    void setCancelEnabled(bool enabled);
    void setSearchMenuEnabled(bool enabled);
    void setStatus(const QString &text);
    // The elapsed time of a Run: counts from 0:00 while running, then keeps its last value.
    void setRunClock(bool running);

    // A Run keeps every range in the second pair of lists and shows them, while the first pair
    // holds the range in progress alone.
    void keepRangesForRun();
    void showRangeInProgress(qsizetype index);
    // Back to the range lists of before the Run.
    void restoreRangeLists();
    // The first pair of range lists shows again (the second pair hides).
    void showRangeLists();

    QComboBox *engineBox() const { return m_engine; }
    QLineEdit *phraseBox() const { return m_phrase; }
    QCheckBox *caseBox() const { return m_case; }
    QLineEdit *termBox() const { return m_term; }
    QListWidget *termList() const { return m_terms; }
    QLineEdit *fromBox() const { return m_fromBox; }
    QLineEdit *toBox() const { return m_toBox; }
    QListWidget *fromList() const { return m_from; }
    QListWidget *toList() const { return m_to; }
    QListWidget *runFromList() const { return m_runFrom; }
    QListWidget *runToList() const { return m_runTo; }
    QLabel *timeoutLabel() const { return m_timeout; }
    QLabel *timeoutCaption() const { return m_timeoutCaption; }
    QLabel *elapsedCaption() const { return m_elapsedCaption; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *statusLabel() const { return m_status; }
    QAction *searchAction() const { return m_search; }
    QAction *minimizeAction() const { return m_minimize; }
    QList<QAction *> menuActions() const;

    // The gap analysis window, opened with the phrase and terms typed here.
    void openGapWindow();
    GapWindow *gapWindow() const { return m_gap; }

signals:
    void runRequested();
    void cancelRequested();
    void searchRequested();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls(QWidget *area);
    QLayout *buildTermColumn(QWidget *area);
    QLayout *buildRangeColumn(QWidget *area);
    QLayout *buildRunColumn(QWidget *area);
    void buildMenus();
    bool filterKey(QObject *watched, int key, const QString &text);
    void setFrameHeight(int twipsHigh);
    void showElapsed();

    QComboBox *m_engine = nullptr;
    QLineEdit *m_phrase = nullptr;
    QCheckBox *m_case = nullptr;
    QLineEdit *m_term = nullptr;
    QListWidget *m_terms = nullptr;
    QLineEdit *m_fromBox = nullptr;
    QLineEdit *m_toBox = nullptr;
    QListWidget *m_from = nullptr;
    QListWidget *m_to = nullptr;
    QListWidget *m_runFrom = nullptr;
    QListWidget *m_runTo = nullptr;
    QLabel *m_timeout = nullptr;
    QLabel *m_timeoutCaption = nullptr;
    QLabel *m_elapsedCaption = nullptr;
    QLabel *m_elapsed = nullptr;
    QTimer *m_elapsedTick = nullptr;
    QElapsedTimer m_clock;
    QPushButton *m_run = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_search = nullptr;
    QMenu *m_items = nullptr;
    QMenu *m_ranges = nullptr;
    QAction *m_minimize = nullptr;
    QAction *m_gapAction = nullptr;
    GapWindow *m_gap = nullptr;
    QWidget *m_area = nullptr;
    WindowMemory *m_memory = nullptr;
    bool m_minimized = false;
};

} // namespace qm::gui
