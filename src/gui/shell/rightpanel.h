/*
 * Declares the right-hand panel widget. It holds a progress bar, a log box with stop, view-log and
 * clear buttons, and a group box with a keyword tree and its select, clear, unselect and export
 * buttons. Two private helpers build the two group boxes. Accessors hand the child widgets out so
 * other code can drive them and connect to them, and viewLogRequested is the panel's own signal.
 */
#pragma once

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace qm::gui {

// The right panel (picPanelRight): the spider run's progress and log, and the keyword list.
class RightPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RightPanel(QWidget *parent = nullptr);

    QProgressBar *progressBar() const { return m_progress; }
    QPlainTextEdit *logBox() const { return m_log; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *viewLogButton() const { return m_viewLog; }
    QPushButton *clearLogButton() const { return m_clearLog; }
    QGroupBox *resultsFrame() const { return m_resultsFrame; }
    QTreeView *keywordView() const { return m_keywords; }
    QPushButton *selectAllButton() const { return m_selectAll; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *unselectAllButton() const { return m_unselectAll; }
    QPushButton *exportButton() const { return m_export; }

    // C&lear: the log is emptied, View Log and C&lear wait for the next run.
    void clearLog();

    // A public design constant for other code to read; nothing in this declaration uses it.
    static constexpr int kDesignWidth = 3885;

signals:
    void viewLogRequested();

private:
    QGroupBox *buildProcessFrame();
    QGroupBox *buildResultsFrame();

    // Every pointer starts as nullptr, and the accessors return it unchecked, so they are only
    // usable once the panel has built its widgets.
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_viewLog = nullptr;
    QPushButton *m_clearLog = nullptr;
    QGroupBox *m_resultsFrame = nullptr;
    QTreeView *m_keywords = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_unselectAll = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace qm::gui
