#pragma once

#include "history/changelist.h"
#include "history/crawlcomparison.h"
#include "history/crawlrecords.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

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

    // The rows in the order shown.
    QList<history::ChangeRow> shownRows() const;

public slots:
    void save();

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
    bool m_columnsFitted = false;
};

} // namespace qm::gui
