#pragma once

#include <QObject>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm::gui {

class AuditPageModel;
class CountChart;

// The views of an audited run a window shows as tabs: Overview (pages by status class, depth
// and response time), Pages (every page's facts, sortable and filtered by the store), Issues
// (severity, issue with its count, its pages) and Links (the selected page's inlinks and
// outlinks). Everything is read from the store when shown, in slices.
class AuditPanes : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIssueRowsShown = 500; // of one issue; the rest are counted

    explicit AuditPanes(QWidget *parent);

    QWidget *overviewPane() const { return m_overview; }
    QWidget *pagesPane() const { return m_pages; }
    QWidget *issuesPane() const { return m_issues; }
    QWidget *linksPane() const { return m_links; }

    QTableView *pageView() const { return m_pageView; }
    AuditPageModel *pageModel() const { return m_pageModel; }
    QLineEdit *filterBox() const { return m_filter; }
    QTreeWidget *issueTree() const { return m_issueTree; }
    QTreeWidget *inlinkList() const { return m_inlinks; }
    QTreeWidget *outlinkList() const { return m_outlinks; }
    QLabel *linksCaption() const { return m_linksCaption; }
    CountChart *statusChart() const { return m_byStatus; }
    CountChart *depthChart() const { return m_byDepth; }
    CountChart *ttfbChart() const { return m_byTtfb; }

    // Reads the run into every pane; false (with readFailed) when the store cannot say.
    bool showRun(QSqlDatabase database, qint64 run);
    void clear();
    // Shows the page's links in the Links pane.
    void showLinksOf(const QString &address);

signals:
    void openInBrowserRequested(const QString &address);
    void readFailed(const QString &reason);

private:
    QWidget *buildOverview(QWidget *parent);
    QWidget *buildPages(QWidget *parent);
    QWidget *buildIssues(QWidget *parent);
    QWidget *buildLinks(QWidget *parent);
    void fillIssues();
    void fillIssuePages(QTreeWidgetItem *issue);

    QSqlDatabase m_database;
    qint64 m_run = 0;
    QWidget *m_overview = nullptr;
    QWidget *m_pages = nullptr;
    QWidget *m_issues = nullptr;
    QWidget *m_links = nullptr;
    CountChart *m_byStatus = nullptr;
    CountChart *m_byDepth = nullptr;
    CountChart *m_byTtfb = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_pageView = nullptr;
    AuditPageModel *m_pageModel = nullptr;
    QTreeWidget *m_issueTree = nullptr;
    QLabel *m_linksCaption = nullptr;
    QTreeWidget *m_inlinks = nullptr;
    QTreeWidget *m_outlinks = nullptr;
};

} // namespace qm::gui
