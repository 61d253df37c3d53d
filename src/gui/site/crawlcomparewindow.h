#pragma once

#include "history/changelist.h"
#include "history/crawlcomparison.h"
#include "history/crawlrecords.h"

#include "store/saveresult.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

class CrawlChangeModel;

// The differences between an earlier stored run of a site and a later one: pages added,
// removed, newly broken or mended, and tag contents changed. Sorted by a click on a column
// heading; saved as a workbook or comma-separated file in the order shown.
class CrawlCompareWindow : public QWidget
{
    Q_OBJECT
public:
    CrawlCompareWindow(const history::CrawlRun &older, const history::CrawlRun &newer,
                       const history::CrawlComparison &comparison, QWidget *owner);

    QTreeView *changeView() const { return m_view; }
    CrawlChangeModel *changeModel() const { return m_model; }
    QSortFilterProxyModel *sortedModel() const { return m_sorted; }
    QLabel *summaryLabel() const { return m_summary; }
    // Says that a side is partial; hidden when both runs crawled the whole site.
    QLabel *partialNote() const { return m_partialNote; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *saveReportButton() const { return m_saveReport; }

    // The list's context menu and Ctrl+C, with the desktop's services.
    void offerRowActions(store::ShellPort &shell);

    // Writes the HTML report of the newer run with what changed since the older to a path.
    using ReportWriter = std::function<store::SaveResult(const QString &path)>;
    // "Save report..." is offered once a writer is given (the runs are audited).
    void offerReport(ReportWriter writer);
    // Writes the report to the path; a failure is said in a message. True when written.
    bool saveReport(const QString &path);

    // The rows in the order shown.
    QList<history::ChangeRow> shownRows() const;

public slots:
    void save();
    void chooseReportFile();

signals:
    // An address chosen to be shown in the main window's browser.
    void openInBrowserRequested(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString proposedFileName() const;

    history::CrawlRun m_older;
    history::CrawlRun m_newer;
    CrawlChangeModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTreeView *m_view = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_partialNote = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveReport = nullptr;
    ReportWriter m_writeReport;
    bool m_columnsFitted = false;
};

} // namespace qm::gui
