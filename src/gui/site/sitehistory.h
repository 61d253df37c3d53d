#pragma once

#include "history/crawlstore.h"
#include "history/resumablerun.h"
#include "store/saveresult.h"

#include <QObject>

class QAction;
class QLabel;
class QMenu;

namespace qm::history {
class CrawlRecorder;
}

namespace qm::gui {

class CrawlCompareWindow;
class RunChooserDialog;
class SiteAnalysisWindow;
class StoredRowsReader;

// The site window's history: every run is written to the crawl store as it goes; the
// "History" menu lists the stored runs (address, date, mode, pages) and opens one into the
// window's lists; "Compare with..." lists what changed since a chosen earlier run of the same
// address. A store that cannot be used never stops a run: the label at the right of the menu
// bar says why nothing was stored.
class SiteHistory : public QObject
{
    Q_OBJECT
public:
    SiteHistory(SiteAnalysisWindow &window, const QString &storePath);
    ~SiteHistory() override;

    static constexpr int kMenuRuns = 30; // the newest runs the menu lists
    // Runs with more rows than this have them read a slice at a time after opening.
    static constexpr qint64 kRowsReadAtOnce = 20000;

    const QString &storePath() const { return m_path; }
    QMenu *menu() const { return m_menu; }
    QAction *compareAction() const { return m_compare; }
    QAction *saveReportAction() const { return m_saveReport; }
    QLabel *stateLabel() const { return m_state; }
    // The stored run the lists show: the last run stored whole or the run opened; 0 when none.
    qint64 shownRun() const { return m_shownRun; }
    void setRowsReadAtOnce(qint64 rows) { m_rowsReadAtOnce = rows; }

public slots:
    // Fills the window's lists with a stored run; false (saying why) when it cannot.
    bool openRun(qint64 run);
    // Asks for an earlier run of the shown run's address to compare with.
    void chooseEarlierRun();
    // Opens the differences from an earlier run to the shown one.
    void compareWith(qint64 olderRun);
    // Goes on with a stored standard run that stopped, in the window: its stored lists are
    // shown and the crawl continues them; false (saying why) when it cannot.
    bool resumeRun(qint64 run);
    // Saves the HTML report of the shown run (an audited one); false, saying why, when it
    // cannot.
    bool saveReport(const QString &path);

signals:
    void runStored(qint64 run);
    void runOpened(qint64 run);
    void chooserOpened(qm::gui::RunChooserDialog *dialog);
    void compareOpened(qm::gui::CrawlCompareWindow *window);
    // The rows of a run opened to be read a slice at a time are all in (or cannot be read).
    void rowsReadingFinished();

private:
    history::StoreStatus openStore();
    void onRunStarted(const QString &siteUrl);
    void onRecorded(qint64 run);
    void onStoreFailed(const QString &reason);
    void fillMenu();
    void addResumeMenu(const QList<history::CrawlRun> &runs, bool idle);
    // The run's secrets (never stored) from the window's own crawl settings; false when one
    // is not there.
    bool takeSecrets(const history::ResumableRun &run, qm::site::SiteCrawlOptions &options);
    void refreshCompare();
    // Shows the audit tabs of the shown run when it is audited, else hides them.
    void refreshAudit();
    void chooseReportFile();
    QList<history::CrawlRun> earlierRuns();
    // The HTML report of a run, with what changed since an older one when older is not 0.
    store::SaveResult writeReport(const QString &path, qint64 run, qint64 older);
    void showState(const QString &text);
    // A large run's rows are read in slices after it opens (InSlices), unless more rows are
    // to follow them at once (AtOnce: a run that goes on).
    enum class RowsReading
    {
        InSlices,
        AtOnce
    };
    bool showRun(qint64 run, RowsReading reading);
    void readRowsOf(qint64 run, const QStringList &brokenLinks);
    // Abandons the reading of a shown run's rows, if any.
    void stopReadingRows();

    SiteAnalysisWindow &m_window;
    QString m_path;
    history::CrawlStore m_store;
    history::CrawlRecorder *m_recorder = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_compare = nullptr;
    QAction *m_saveReport = nullptr;
    QLabel *m_state = nullptr;
    qint64 m_shownRun = 0;
    qint64 m_rowsReadAtOnce = kRowsReadAtOnce;
    StoredRowsReader *m_rowsReader = nullptr;
};

// Gives the window its history, kept in the store file at storePath.
SiteHistory *installSiteHistory(SiteAnalysisWindow &window, const QString &storePath);

} // namespace qm::gui
