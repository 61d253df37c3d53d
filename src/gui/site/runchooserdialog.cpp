/*
 * Lists stored crawl runs of one address in a table, newest first, and reports the chosen run
 * through chosen(). Each row keeps its run's id under a user role on the first column, and
 * selectedRun reads it back from the current item. OK and a double-click both accept. A handler on
 * accepted emits chosen only when the selected id is not 0. The dialog deletes itself when closed.
 */
#include "gui/site/runchooserdialog.h"

#include "gui/site/storedruntext.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::gui {

namespace {

constexpr int kRunRole = Qt::UserRole;

QTreeWidgetItem *runItem(const history::CrawlRun &run)
{
    auto *item =
        new QTreeWidgetItem(QStringList{runDateText(run), run.mode, QString::number(run.pages),
                                        QString::number(run.rows), runEndText(run)});
    // The id is kept on column 0, where selectedRun looks for it.
    item->setData(0, kRunRole, run.id);
    // Pages and rows are right-aligned so the digits line up.
    for (int column : {2, 3})
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

RunChooserDialog::RunChooserDialog(const QList<history::CrawlRun> &runs, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgCompareWith"));
    setWindowTitle(QStringLiteral("Compare with"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    // The caption names the first run's address, which is empty when there are no runs.
    const QString address = runs.isEmpty() ? QString() : runs.constFirst().address;
    auto *caption = new QLabel(QStringLiteral("Earlier runs of %1:").arg(address), this);
    // Plain text, so an address is never read as markup.
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstRuns"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Mode"),
                             QStringLiteral("Pages"), QStringLiteral("Rows"),
                             QStringLiteral("Ended")});
    QList<history::CrawlRun> newestFirst = runs;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const history::CrawlRun &a, const history::CrawlRun &b) { return a.id > b.id; });
    for (const history::CrawlRun &run : std::as_const(newestFirst))
        m_list->addTopLevelItem(runItem(run));
    const int widths[] = {130, 80, 60, 70};
    // Only the first four columns get fixed widths; the Ended column keeps the header's own
    // sizing.
    for (int column = 0; column < 4; ++column)
        m_list->header()->resizeSection(column, widths[column]);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    layout->addWidget(m_list);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Compare"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] {
        // 0 means no selection, so accepting with nothing selected emits nothing.
        if (const qint64 run = selectedRun())
            emit chosen(run);
    });
    resize(520, 300);
}

qint64 RunChooserDialog::selectedRun() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    // An item without the role's data also gives 0.
    return item ? item->data(0, kRunRole).toLongLong() : 0;
}

} // namespace qm::gui
