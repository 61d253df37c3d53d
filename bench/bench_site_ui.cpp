// The site window over a large audited run, offscreen: how long opening it, scrolling,
// sorting and filtering its pages and opening its issues keep the event loop from running.
//
//   bench_site_ui [--pages N] [--parallel P]      audits a generated site of N pages (50,000)
//   bench_site_ui --db FILE [--run ID]            uses a stored audited run (the newest)
//
// The audit runs as `quillomat-cli audit --db FILE --no-rows` against bench_siteserver (both
// beside this program); its wall time, processor time and peak memory are printed first.
// Then each step prints the time its call took, the window thread's processor time in it
// (what the call costs on a machine running nothing else) and the longest stall of a 5 ms
// heartbeat from the call until the window has painted; the run ends with the longest
// stall and the longest call of all steps.

#include "benchsite.h"
#include "heartbeat.h"

#include "gui/site/auditpagemodel.h"
#include "gui/site/auditpanes.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/sitehistory.h"
#include "gui/site/siterowmodel.h"
#include "history/crawlstore.h"
#include "store/recordingshell.h"
#include "web/metatagstore.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

using namespace qm;

namespace {

struct Settings
{
    int pages = 50000;
    int parallel = 8;
    QString db;
    qint64 run = 0;
};

Settings readSettings(const QStringList &arguments)
{
    Settings settings;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == u"--pages")
            settings.pages = value.toInt();
        else if (name == u"--parallel")
            settings.parallel = value.toInt();
        else if (name == u"--db")
            settings.db = value;
        else if (name == u"--run")
            settings.run = value.toLongLong();
    }
    return settings;
}

// Audits a generated site into `db`; false when the audit failed.
bool auditGeneratedSite(const Settings &settings, const QString &db)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString cli = folder + QStringLiteral("/quillomat-cli");
    const QString server = folder + QStringLiteral("/bench_siteserver");
    for (const QString &program : {cli, server}) {
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "bench_site_ui: missing %s\n", qPrintable(program));
            return false;
        }
    }
    const auto site = bench::startSiteServer(server, settings.pages, 0);
    if (!site) {
        std::fprintf(stderr, "bench_site_ui: the fixture server did not start\n");
        return false;
    }
    const bench::ChildFigures audit =
        bench::runChild(cli, "audit",
                        {"--db", db.toStdString(), "--no-rows", "--parallel",
                         std::to_string(settings.parallel), site->second});
    bench::stopSiteServer(site->first);
    std::printf("audit of %d pages: wall %.1f s, cpu %.1f s, peak memory %.1f MB%s\n",
                settings.pages, audit.wallSeconds, audit.cpuSeconds, audit.peakKiB / 1024.0,
                audit.ok ? "" : " (the audit failed)");
    std::fflush(stdout);
    return audit.ok;
}

// The newest audited run of the store, or 0.
qint64 newestRun(const QString &db, qint64 *pages)
{
    history::CrawlStore store;
    if (!store.open(db))
        return 0;
    const auto runs = store.runs();
    if (!runs || runs->isEmpty())
        return 0;
    *pages = runs->constLast().pages;
    return runs->constLast().id;
}

class Steps
{
public:
    // Runs one step from the event loop and waits for the window to settle.
    void run(const char *name, const std::function<void()> &step)
    {
        m_heartbeat.start();
        qint64 callMs = 0;
        qint64 callCpuMs = 0;
        QTimer::singleShot(20, [&] {
            QElapsedTimer call;
            call.start();
            const qint64 cpuBefore = bench::threadCpuMs();
            step();
            callCpuMs = bench::threadCpuMs() - cpuBefore;
            callMs = call.elapsed();
        });
        QTest::qWait(150);
        const qint64 stall = m_heartbeat.stop();
        m_longest = std::max(m_longest, stall);
        m_longestCpu = std::max(m_longestCpu, callCpuMs);
        std::printf(
            "  %-40s call %6lld ms (window thread busy %6lld ms)   longest stall %6lld ms\n", name,
            static_cast<long long>(callMs), static_cast<long long>(callCpuMs),
            static_cast<long long>(stall));
        std::fflush(stdout);
    }
    qint64 longest() const { return m_longest; }
    qint64 longestCallCpu() const { return m_longestCpu; }

private:
    bench::Heartbeat m_heartbeat;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // the window's remembered settings stay apart
    QApplication app(argc, argv);
    Settings settings = readSettings(app.arguments());
    QTemporaryDir work;
    if (settings.db.isEmpty()) {
        settings.db = work.filePath(QStringLiteral("audit.sqlite"));
        if (!auditGeneratedSite(settings, settings.db))
            return 1;
    }
    qint64 pages = 0;
    const qint64 newest = newestRun(settings.db, &pages);
    const qint64 run = settings.run > 0 ? settings.run : newest;
    if (run == 0) {
        std::fprintf(stderr, "bench_site_ui: no stored run in %s\n", qPrintable(settings.db));
        return 1;
    }
    std::printf("run %lld of %s (%lld pages)\n", static_cast<long long>(run),
                qPrintable(settings.db), static_cast<long long>(pages));

    store::RecordingShell shell;
    web::MetaTagStore tags;
    gui::SiteAnalysisWindow window(shell, tags, nullptr);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    gui::SiteHistory *history = gui::installSiteHistory(window, settings.db);
    window.resize(1600, 1000);
    window.show();
    QTest::qWait(200);

    Steps steps;
    bool opened = false;
    steps.run("open the run", [&] { opened = history->openRun(run); });
    if (!opened) {
        std::fprintf(stderr, "bench_site_ui: the run did not open\n");
        return 1;
    }
    if (window.rowsPending()) {
        QSignalSpy rowsIn(history, &gui::SiteHistory::rowsReadingFinished);
        QElapsedTimer reading;
        reading.start();
        steps.run("its meta tag rows read, a slice at a time", [&] { rowsIn.wait(600000); });
        std::printf("  (%lld rows in %.1f s)\n",
                    static_cast<long long>(window.resultModel()->rowCount()),
                    double(reading.elapsed()) / 1000.0);
    }
    gui::AuditPanes *panes = window.auditPanes();
    QTableView *view = panes->pageView();
    gui::AuditPageModel *model = panes->pageModel();
    steps.run("show the Pages tab", [&] { window.tabs()->setCurrentWidget(panes->pagesPane()); });
    for (int i = 0; i < 10; ++i) {
        steps.run("scroll to the end of what is read", [&] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        });
    }
    std::printf("  (rows read into the list: %d of %lld)\n", model->rowCount(),
                static_cast<long long>(model->totalRows()));
    const int columns = model->columnCount();
    for (int column = 0; column < columns; ++column) {
        const QByteArray name =
            "sort by " + model->headerData(column, Qt::Horizontal).toString().toUtf8();
        steps.run(name.constData(), [&] { view->sortByColumn(column, Qt::AscendingOrder); });
        const QByteArray descending = name + " (descending)";
        steps.run(descending.constData(), [&] { view->sortByColumn(column, Qt::DescendingOrder); });
    }
    const QString filter = QStringLiteral("/p12");
    for (qsizetype typed = 1; typed <= filter.size(); ++typed) {
        const QByteArray name = "filter typed \"" + filter.left(typed).toUtf8() + '"';
        steps.run(name.constData(), [&] { panes->filterBox()->setText(filter.left(typed)); });
    }
    steps.run("filter cleared", [&] { panes->filterBox()->clear(); });
    steps.run("choose the first page (its links)",
              [&] { view->setCurrentIndex(model->index(0, 0)); });
    steps.run("show the Issues tab", [&] { window.tabs()->setCurrentWidget(panes->issuesPane()); });
    QTreeWidget *issues = panes->issueTree();
    for (int group = 0; group < issues->topLevelItemCount(); ++group) {
        QTreeWidgetItem *severity = issues->topLevelItem(group);
        for (int i = 0; i < severity->childCount(); ++i) {
            QTreeWidgetItem *issue = severity->child(i);
            const QByteArray name =
                "open issue " + issue->data(0, Qt::UserRole).toString().toUtf8();
            steps.run(name.constData(), [&] { issue->setExpanded(true); });
        }
    }
    std::printf("longest stall of all steps: %lld ms; the longest call, in the window thread's "
                "processor time: %lld ms\n",
                static_cast<long long>(steps.longest()),
                static_cast<long long>(steps.longestCallCpu()));
    return 0;
}
