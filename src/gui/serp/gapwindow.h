#pragma once

#include "serp/gapanalysis.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace qm::serp {
class GapRun;
}

namespace qm::gui {

// The gap analysis window (frmGap): a phrase, its terms, the top results (a saved results
// page or a list of results) and the user's page; Run fetches every page once and shows the
// pages side by side, the terms by place and the figures against the top pages' medians.
class GapWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GapWindow(QWidget *parent = nullptr);

    QLineEdit *phraseEdit() const { return m_phrase; }
    QPlainTextEdit *termsEdit() const { return m_terms; }
    QLineEdit *pageEdit() const { return m_page; }
    QLineEdit *resultsEdit() const { return m_results; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *saveButton() const { return m_save; }
    QTableWidget *table(int index) const;
    QLabel *statusLabel() const { return m_status; }

    // Starts the analysis with what the boxes hold; a refusal is shown in the status line.
    void run();
    // Saves the last report as a workbook (sheets Pages, Terms, Summary), or as an HTML report
    // when path ends in .html; the status line says where it went or why it could not.
    bool saveReport(const QString &path);

signals:
    void finished();

private:
    void chooseResultsFile();
    void chooseSaveFile();
    void showReport(const serp::GapReport &report, const QStringList &terms);

    QLineEdit *m_phrase = nullptr;
    QPlainTextEdit *m_terms = nullptr;
    QLineEdit *m_page = nullptr;
    QLineEdit *m_results = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_save = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_status = nullptr;
    serp::GapRun *m_job = nullptr;
    std::optional<serp::GapReport> m_report; // the last one shown
    QStringList m_reportTerms;
};

} // namespace qm::gui
