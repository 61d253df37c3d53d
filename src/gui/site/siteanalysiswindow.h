#pragma once

#include "gui/site/crawlsettings.h"
#include "site/sitecrawl.h"

#include <QStringList>
#include <QWidget>

#include <utility>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSqlDatabase;
class QTabWidget;
class QTreeView;

namespace qm::store {
class ShellPort;
}

namespace qm::web {
class MetaTagStore;
}

namespace qm::browser {
class EnginePageRenderer;
}

namespace qm::gui {

class AuditPanes;
class CrawlSettingsDialog;
class BrokenLinkModel;
class ProblemModel;
class SiteRowModel;

// The site analysis window (frmSiteCrawler): the Site URL box, the crawl's result list and
// broken links, Analyze and Stop, sorting by a column heading and Save as a workbook.
// It unloads when closed; each opening starts with empty lists.
class SiteAnalysisWindow : public QWidget
{
    Q_OBJECT
public:
    SiteAnalysisWindow(store::ShellPort &shell, web::MetaTagStore &tagStore, QWidget *owner);
    // The desktop's services, for the windows this one opens.
    store::ShellPort &shell() const { return m_shell; }
    ~SiteAnalysisWindow() override;

    // The folder the Save dialog opens in and the desktop shows after a save.
    static QString dataFolder();

    QLineEdit *urlBox() const { return m_url; }
    QTreeView *resultView() const { return m_results; }
    QTreeView *brokenLinkView() const { return m_broken; }
    QTreeView *problemView() const { return m_problemsView; }
    ProblemModel *problemModel() const { return m_problemModel; }
    QCheckBox *standardLinksBox() const { return m_standardLinks; }
    SiteRowModel *resultModel() const { return m_rowModel; }
    BrokenLinkModel *brokenLinkModel() const { return m_brokenModel; }
    QPushButton *analyzeButton() const { return m_analyze; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *closeButton() const { return m_close; }
    // Opens "Crawl settings" (standard mode only); enabled while links are read as a browser does.
    QPushButton *crawlSettingsButton() const { return m_crawlSettingsButton; }
    // What the next standard crawl takes and sends, as last accepted in the dialog.
    const CrawlSettings &crawlSettings() const { return m_crawlSettings; }
    QAction *saveAction() const { return m_save; }
    // The window's menu bar, for the parts that add menus (the history).
    QMenuBar *menuBar() const { return m_menuBar; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *progressLabel() const { return m_progress; }
    qm::site::SiteCrawl *crawl() const { return m_crawl; }
    QTabWidget *tabs() const { return m_tabs; }
    AuditPanes *auditPanes() const { return m_auditPanes; }

    // Adds the tabs of an audited stored run (Overview, Pages, Issues, Links) beside the lists,
    // read from the store; hideAudit takes them away again.
    void showAudit(const QSqlDatabase &database, qint64 run);
    void hideAudit();

    bool isRunning() const { return m_crawl->isRunning(); }
    // The order the next heading click sorts in.
    Qt::SortOrder nextSortOrder() const { return m_nextSortOrder; }

    // Shows a run that is over, read back from the store: its lists in the order they were
    // listed, and the status line's summary with the note after it.
    void showEndedRun(const qm::site::SiteRows &rows, const QStringList &brokenLinks,
                      const qm::site::SiteProblems &problems, const QString &note);
    // Rows of the shown stored run that arrive after it opened: a large run is read a slice
    // at a time. While rows are pending, Save is held back; when the last has come, the
    // summary shows the counts the reading made.
    void appendShownRows(const qm::site::SiteRows &rows);
    void setRowsPending(bool pending);
    void showShownRunCounts(qint64 pages, qint64 rows);
    bool rowsPending() const { return m_rowsPending; }

public slots:
    void analyze();
    // Opens the dialog (window modal) and returns it; its OK keeps the settings between starts.
    CrawlSettingsDialog *openCrawlSettings();
    void stopRun();
    void save();
    void closeWindow();

signals:
    // A run has just started with the text of the Site URL box.
    void runStarted(const QString &siteUrl);
    // After a run's end and its messages.
    void runEnded();
    // A list's context menu asks for an address in the main window's browser.
    void openInBrowserRequested(const QString &address);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void addListMenus();
    void connectCrawl();
    void onHeadingClicked(int column);
    void onProgress(int level, int pagesDone);
    void onRunFinished();
    void clearLists();
    void fitResultColumns();
    void fitListColumns();
    void showSummary(const QString &note);
    void showSummary(const QString &note, qint64 pages, qint64 rows);
    QString saveStartPath() const;
    // The scope and requests of the crawl about to start; false when the user cancelled the
    // password prompt.
    bool applyCrawlSettings(qm::site::SiteCrawlOptions *options);

    store::ShellPort &m_shell;
    qm::site::SiteCrawl *m_crawl = nullptr;
    SiteRowModel *m_rowModel = nullptr;
    BrokenLinkModel *m_brokenModel = nullptr;
    ProblemModel *m_problemModel = nullptr;

    QLineEdit *m_url = nullptr;
    QTreeView *m_results = nullptr;
    QTreeView *m_broken = nullptr;
    QTreeView *m_problemsView = nullptr;
    QCheckBox *m_standardLinks = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_analyze = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_crawlSettingsButton = nullptr;
    CrawlSettings m_crawlSettings;
    QAction *m_save = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QTabWidget *m_tabs = nullptr;
    AuditPanes *m_auditPanes = nullptr;
    bool m_rowsPending = false;
    qm::browser::EnginePageRenderer *m_renderer = nullptr; // made when a run first asks
    QString m_shownNote; // the note of the stored run shown, for its summary

    QList<std::pair<QString, qm::site::SiteCrawl::MessageKind>> m_pendingMessages;
    Qt::SortOrder m_nextSortOrder = Qt::DescendingOrder;
    bool m_columnsFitted = false;
};

} // namespace qm::gui
