/*
 * Builds four audit panes for one run and keeps them in step. The overview holds three count
 * charts, Pages a filterable table over AuditPageModel, Issues a tree grouped by severity, and
 * Links the in and out links of the page chosen in Pages. showRun reads the overview and fills
 * every pane from the store for the given database and run. Pages and issue rows are read lazily
 * as the table scrolls or an issue is expanded, and choosing a page reads its links. Every read
 * failure is passed on as readFailed, and double-clicking an address asks for it to be opened in
 * the browser.
 */
#include "auditpanes.h"

#include "auditpagemodel.h"
#include "countchart.h"

#include "audit/auditissue.h"
#include "history/auditbrowse.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// The most links read for one page in each direction.
constexpr int kLinksShown = 1000; // of one page, each way

// Data roles kept on column 0 of tree items. IssueIdRole marks issue rows, AddressRole holds the
// address a double-click opens, and FilledRole marks issues whose pages have been read.
enum IssueItemRole
{
    IssueIdRole = Qt::UserRole,
    AddressRole,
    FilledRole,
};

QTreeWidget *linkList(const QString &name, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setHeaderLabels(
        {QStringLiteral("Address"), QStringLiteral("Anchor"), QStringLiteral("Rel")});
    return list;
}

// Clears the list, then adds all rows in one call; each row keeps its address under AddressRole
// for double-click.
void fillLinks(QTreeWidget *list, const QList<history::PageLinkRow> &links)
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (const history::PageLinkRow &link : links) {
        auto *item = new QTreeWidgetItem({link.address, link.anchor, link.rel});
        item->setData(0, AddressRole, link.address);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

} // namespace

AuditPanes::AuditPanes(QWidget *parent) : QObject(parent)
{
    m_overview = buildOverview(parent);
    m_pages = buildPages(parent);
    m_issues = buildIssues(parent);
    m_links = buildLinks(parent);
}

QWidget *AuditPanes::buildOverview(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("paneOverview"));
    auto *layout = new QHBoxLayout(pane);
    m_byStatus = new CountChart(QStringLiteral("Pages by status"), pane);
    m_byDepth = new CountChart(QStringLiteral("Pages by depth"), pane);
    m_byTtfb = new CountChart(QStringLiteral("Pages by response time"), pane);
    // The three charts share the width equally.
    for (CountChart *chart : {m_byStatus, m_byDepth, m_byTtfb})
        layout->addWidget(chart, 1);
    return pane;
}

QWidget *AuditPanes::buildPages(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("panePages"));
    auto *layout = new QVBoxLayout(pane);
    m_filter = new QLineEdit(pane);
    m_filter->setObjectName(QStringLiteral("txtPageFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter by address, title or H1"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);
    m_pageModel = new AuditPageModel(this);
    m_pageView = new QTableView(pane);
    m_pageView->setObjectName(QStringLiteral("lstPages"));
    m_pageView->setModel(m_pageModel);
    m_pageView->setSortingEnabled(true);
    // With sorting enabled this calls the model's sort; no run is shown yet, so it only records
    // depth ascending for the first showRun.
    m_pageView->sortByColumn(int(history::PageColumn::Depth), Qt::AscendingOrder);
    m_pageView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pageView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pageView->setAlternatingRowColors(true);
    m_pageView->verticalHeader()->hide();
    m_pageView->verticalHeader()->setDefaultSectionSize(m_pageView->fontMetrics().height() + 6);
    m_pageView->horizontalHeader()->setDefaultSectionSize(90);
    m_pageView->horizontalHeader()->resizeSection(int(history::PageColumn::Address), 320);
    m_pageView->horizontalHeader()->resizeSection(int(history::PageColumn::Title), 240);
    m_pageView->horizontalHeader()->resizeSection(int(history::PageColumn::Description), 200);
    m_pageView->horizontalHeader()->resizeSection(int(history::PageColumn::H1), 160);
    layout->addWidget(m_pageView, 1);
    // Each keystroke re-filters in the store and reloads from the first slice.
    connect(m_filter, &QLineEdit::textChanged, m_pageModel, &AuditPageModel::setFilter);
    connect(m_pageModel, &AuditPageModel::readFailed, this, &AuditPanes::readFailed);
    // Any cell of a row opens that row's address; an empty address is ignored.
    connect(m_pageView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const QString address = m_pageModel->addressAt(index.row());
        if (!address.isEmpty())
            emit openInBrowserRequested(address);
    });
    connect(
        m_pageView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { showLinksOf(m_pageModel->addressAt(current.row())); });
    return pane;
}

QWidget *AuditPanes::buildIssues(QWidget *parent)
{
    m_issueTree = new QTreeWidget(parent);
    m_issueTree->setObjectName(QStringLiteral("treeIssues"));
    m_issueTree->setUniformRowHeights(true);
    m_issueTree->setHeaderLabels({QStringLiteral("Issue"), QStringLiteral("Pages"),
                                  QStringLiteral("Linked to"), QStringLiteral("Anchor")});
    m_issueTree->header()->resizeSection(0, 460);
    m_issueTree->header()->resizeSection(1, 70);
    m_issueTree->header()->resizeSection(2, 360);
    // Issue pages are read only when an issue is first expanded.
    connect(m_issueTree, &QTreeWidget::itemExpanded, this, &AuditPanes::fillIssuePages);
    connect(m_issueTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only page rows carry AddressRole, so double-clicking a severity, an issue or the "more"
        // row does nothing.
        const QString address = item->data(0, AddressRole).toString();
        if (!address.isEmpty())
            emit openInBrowserRequested(address);
    });
    return m_issueTree;
}

QWidget *AuditPanes::buildLinks(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("paneLinks"));
    auto *layout = new QVBoxLayout(pane);
    m_linksCaption = new QLabel(QStringLiteral("Choose a page in Pages to see its links."), pane);
    m_linksCaption->setObjectName(QStringLiteral("lblLinks"));
    m_linksCaption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_linksCaption);
    m_inlinks = linkList(QStringLiteral("lstInlinks"), pane);
    m_outlinks = linkList(QStringLiteral("lstOutlinks"), pane);
    layout->addWidget(new QLabel(QStringLiteral("Inlinks (pages that link here):"), pane));
    layout->addWidget(m_inlinks, 1);
    layout->addWidget(new QLabel(QStringLiteral("Outlinks (on-site pages it links to):"), pane));
    layout->addWidget(m_outlinks, 1);
    for (QTreeWidget *list : {m_inlinks, m_outlinks}) {
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
            emit openInBrowserRequested(item->data(0, AddressRole).toString());
        });
    }
    return pane;
}

bool AuditPanes::showRun(QSqlDatabase database, qint64 run)
{
    m_database = database;
    m_run = run;
    // The overview is read first; if it fails, the charts, pages and issues are not refilled.
    const auto overview = history::readAuditOverview(database, run);
    if (!overview) {
        emit readFailed(overview.errorText());
        return false;
    }
    m_byStatus->setBars(overview->byStatusClass);
    m_byDepth->setBars(overview->byDepth);
    m_byTtfb->setBars(overview->byTtfb);
    m_pageModel->showRun(database, run);
    // fillIssues reads through m_database and m_run, which is why they are set at the top.
    fillIssues();
    // The page model was just reset, so the links of any earlier page are cleared.
    showLinksOf({});
    return true;
}

void AuditPanes::clear()
{
    // m_run 0 is what showLinksOf treats as no run shown.
    m_run = 0;
    m_database = {};
    for (CountChart *chart : {m_byStatus, m_byDepth, m_byTtfb})
        chart->setBars({});
    m_pageModel->clear();
    m_issueTree->clear();
    showLinksOf({});
}

void AuditPanes::fillIssues()
{
    m_issueTree->clear();
    const auto counts = history::issueCounts(m_database, m_run);
    if (!counts) {
        emit readFailed(counts.errorText());
        return;
    }
    // Severity items keyed by name; a count whose severity is none of the three is skipped.
    QMap<QString, QTreeWidgetItem *> bySeverity;
    for (const auto severity :
         {audit::Severity::Error, audit::Severity::Warning, audit::Severity::Notice}) {
        // All three groups are created up front in Error, Warning, Notice order, and groups left
        // empty are deleted below.
        auto *item = new QTreeWidgetItem(m_issueTree, {audit::severityName(severity)});
        bySeverity.insert(audit::severityName(severity), item);
    }
    for (const history::IssueCount &count : counts.value()) {
        QTreeWidgetItem *parent = bySeverity.value(count.severity);
        if (!parent)
            continue;
        const audit::IssueKind *kind = audit::issueKind(count.issue);
        // Known issues show "id: description", and unknown ones show the bare id.
        const QString caption =
            kind ? count.issue + QStringLiteral(": ") + kind->description : count.issue;
        auto *item = new QTreeWidgetItem(parent, {caption, QString::number(count.count)});
        item->setData(0, IssueIdRole, count.issue);
        item->setData(1, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
        // The pages are read when the issue is opened.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // The group's column 1 sums its issues' counts; it starts empty, which reads as 0, so
        // counts 3 and 5 give "8".
        parent->setText(1, QString::number(parent->text(1).toLongLong() + count.count));
    }
    for (QTreeWidgetItem *severity : std::as_const(bySeverity)) {
        if (severity->childCount() == 0) {
            // Deleting the item also removes it from the tree, so only severities with issues
            // remain.
            delete severity;
            continue;
        }
        severity->setData(1, Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
        severity->setExpanded(true);
    }
}

void AuditPanes::fillIssuePages(QTreeWidgetItem *issue)
{
    const QString id = issue->data(0, IssueIdRole).toString();
    // Severity rows and page rows have no issue id; FilledRole makes each issue read once.
    if (id.isEmpty() || issue->data(0, FilledRole).toBool())
        return;
    // Marked before the read, so a failed read is not retried when the issue is expanded again.
    issue->setData(0, FilledRole, true);
    const auto rows = history::issueRows(m_database, m_run, id, kIssueRowsShown);
    if (!rows) {
        emit readFailed(rows.errorText());
        return;
    }
    QList<QTreeWidgetItem *> items;
    for (const history::IssueRow &row : rows.value()) {
        auto *item = new QTreeWidgetItem({row.page, QString(), row.target, row.anchor});
        item->setData(0, AddressRole, row.page);
        items.append(item);
    }
    // The issue's count from column 1; if it is 1200 and 500 rows came back, the last child reads
    // "... and 700 more".
    const qint64 total = issue->text(1).toLongLong();
    if (total > rows->size())
        items.append(new QTreeWidgetItem(
            {QStringLiteral("... and %1 more (the report and the workbook list them all)")
                 .arg(total - rows->size())}));
    issue->addChildren(items);
}

void AuditPanes::showLinksOf(const QString &address)
{
    m_inlinks->clear();
    m_outlinks->clear();
    // Without an address or a run, no store read is made and the prompt is shown.
    if (address.isEmpty() || m_run == 0) {
        m_linksCaption->setText(QStringLiteral("Choose a page in Pages to see its links."));
        return;
    }
    // true reads inlinks and false outlinks. Both are read before either list is filled, so a
    // failure leaves both lists empty and the caption unchanged.
    const auto inlinks = history::pageLinks(m_database, m_run, address, true, kLinksShown);
    const auto outlinks = history::pageLinks(m_database, m_run, address, false, kLinksShown);
    if (!inlinks || !outlinks) {
        emit readFailed(!inlinks ? inlinks.errorText() : outlinks.errorText());
        return;
    }
    fillLinks(m_inlinks, inlinks.value());
    fillLinks(m_outlinks, outlinks.value());
    // The counts are the rows read, so each is at most kLinksShown.
    m_linksCaption->setText(QStringLiteral("Links of %1: %2 in, %3 out")
                                .arg(address)
                                .arg(inlinks->size())
                                .arg(outlinks->size()));
}

} // namespace qm::gui
