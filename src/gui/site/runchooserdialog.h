#pragma once

#include "history/crawlrecords.h"

#include <QDialog>

class QDialogButtonBox;
class QTreeWidget;

namespace qm::gui {

// Asks which earlier stored run of a site to compare with: date, mode, pages, rows and how
// each ended, newest first, the newest chosen. Opened with open(), it never waits in a loop
// of its own; chosen() says which run was taken.
class RunChooserDialog : public QDialog
{
    Q_OBJECT
public:
    RunChooserDialog(const QList<history::CrawlRun> &runs, QWidget *owner);

    QTreeWidget *runList() const { return m_list; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    // The run selected now, 0 when none.
    qint64 selectedRun() const;

signals:
    void chosen(qint64 run);

private:
    QTreeWidget *m_list = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace qm::gui
