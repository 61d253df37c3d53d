// The harvest in the real main window, offscreen, at sizes people reach: how long the event
// loop can be kept from running.
//
//   bench_harvest_ui [--pages N] [--keywords K] [--rows R] [--clicks C]
//
// 1. A results page of N links (1,000) is served on 127.0.0.1; every page holds K keywords
//    (30): a third from a shared pool, the rest of its own, several of them repeated in its
//    title and description. "Run" harvests them all; the statistics window opens and fills.
//    A 5 ms heartbeat measures the longest time the event loop did not run, from the click
//    until the statistics window has filled: "longest stall: N ms". Before it, per step (the
//    pages, the run's end, the statistics, the statistics window filling) the step's length
//    and its longest stall, with the window thread's processor time during that stall (a
//    stall far longer than its busy time is the machine running other programs), and the
//    slowest event handlers.
// 2. The keyword list holds R rows (8,000); "&Select all" is clicked, then C (10) rows are
//    Ctrl-clicked one after the other: "ctrl-click: N ms" is the slowest of them.

#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/common/userprompts.h"
#include "gui/harvest/harvestcontroller.h"
#include "gui/harvest/statswindow.h"
#include "gui/shell/mainactions.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/rightpanel.h"
#include "harvest/harvestsession.h"
#include "harvest/spiderrun.h"
#include "heartbeat.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace qm;

namespace {

struct Settings
{
    int pages = 1000;
    int keywords = 30;
    int rows = 8000;
    int clicks = 10;
};

Settings readSettings(const QStringList &arguments)
{
    Settings settings;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments.at(i + 1).toInt();
        if (arguments.at(i) == QLatin1String("--pages"))
            settings.pages = value;
        else if (arguments.at(i) == QLatin1String("--keywords"))
            settings.keywords = value;
        else if (arguments.at(i) == QLatin1String("--rows"))
            settings.rows = value;
        else if (arguments.at(i) == QLatin1String("--clicks"))
            settings.clicks = value;
    }
    return settings;
}

// The keywords of page `page`: every third from a pool shared by all pages.
QStringList pageKeywords(int page, int count)
{
    QStringList keywords;
    for (int k = 0; k < count; ++k) {
        if (k % 3 == 0)
            keywords << QStringLiteral("common term %1").arg((page * 7 + k) % 300);
        else
            keywords << QStringLiteral("item%1 kind%2").arg(page).arg(k);
    }
    return keywords;
}

std::string pageHtml(int page, int keywordCount)
{
    const QStringList keywords = pageKeywords(page, keywordCount);
    const QString title = keywords.mid(0, 3).join(QStringLiteral(" - "));
    const QString description = QStringLiteral("All about %1, with %2 and %3 for everyone.")
                                    .arg(keywords.value(1), keywords.value(3), keywords.value(4));
    const QString html = QStringLiteral("<html><head><title>%1</title>"
                                        "<meta name=\"description\" content=\"%2\">"
                                        "<meta name=\"keywords\" content=\"%3\">"
                                        "<meta name=\"author\" content=\"Writer %4\"></head>"
                                        "<body><p>Page %4</p></body></html>")
                             .arg(title, description, keywords.join(u','), QString::number(page));
    return html.toStdString();
}

// The site on a thread of its own, so serving never shows as a stall of the window.
class Site
{
public:
    explicit Site(const Settings &settings)
    {
        for (int page = 1; page <= settings.pages; ++page)
            m_pages[page] = pageHtml(page, settings.keywords);
        m_server.Get(R"(/p(\d+)\.html)",
                     [this](const httplib::Request &request, httplib::Response &response) {
                         const auto at = m_pages.find(std::stoi(request.matches[1].str()));
                         if (at == m_pages.end()) {
                             response.status = 404;
                             return;
                         }
                         response.set_content(at->second, "text/html; charset=utf-8");
                     });
        m_server.Get("/results", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(m_results, "text/html; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        std::string links = "<html><head><title>Results</title></head><body>";
        for (const auto &[page, html] : m_pages) {
            const std::string address = url("/p" + std::to_string(page) + ".html");
            links += "<a href=\"" + address + "\">" + address + "</a><br>";
        }
        m_results = links + "</body></html>";
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Site()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    std::map<int, std::string> m_pages;
    std::string m_results;
    int m_port = 0;
    std::thread m_thread;
};

// The application, timing every event it delivers from the event loop: the slowest
// deliveries name the handlers behind a stall.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    struct Delivery
    {
        qint64 ms = 0;
        qint64 cpu = 0; // of the window's thread
        QString what;
    };

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !m_recording)
            return QApplication::notify(receiver, event);
        const QString what = describe(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpu = bench::threadCpuMs();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 ms = clock.elapsed();
        if (ms >= kWorthNaming)
            m_slow.append({ms, bench::threadCpuMs() - cpu, what});
        return handled;
    }

    void record(bool on)
    {
        m_recording = on;
        if (on)
            m_slow.clear();
    }
    QList<Delivery> slowest(int count) const
    {
        QList<Delivery> sorted = m_slow;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Delivery &a, const Delivery &b) { return a.ms > b.ms; });
        return sorted.mid(0, count);
    }

private:
    static constexpr qint64 kWorthNaming = 20;

    static QString describe(QObject *receiver, QEvent *event)
    {
        QString name = QString::fromLatin1(receiver->metaObject()->className());
        if (!receiver->objectName().isEmpty())
            name += u' ' + receiver->objectName();
        return name + QStringLiteral(", event ") + QString::number(int(event->type()));
    }

    QList<Delivery> m_slow;
    int m_depth = 0;
    bool m_recording = false;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

struct Window
{
    QTemporaryDir registryFolder;
    store::RecordingShell shell;
    std::unique_ptr<store::RegistryStore> registry;
    std::unique_ptr<gui::MainWindow> window;
    gui::HarvestController *harvest = nullptr;
};

std::unique_ptr<Window> openWindow(const QString &startPage)
{
    auto opened = std::make_unique<Window>();
    qputenv("QUILLOMAT_START_PAGE", startPage.toUtf8());
    opened->registry = std::make_unique<store::RegistryStore>(opened->registryFolder.path());
    opened->window = std::make_unique<gui::MainWindow>(opened->shell, *opened->registry);
    opened->harvest = gui::installHarvest(*opened->window, opened->shell, *opened->registry);
    opened->window->startUp();
    if (!QTest::qWaitFor([&] { return opened->window->browserReady(); }, 60000))
        return {};
    return opened;
}

bool harvestStall(const Settings &settings)
{
    const Site site(settings);
    const auto opened = openWindow(QString::fromStdString(site.url("/results")));
    if (!opened)
        return false;
    harvest::HarvestSettings harvestSettings = gui::AppSession::instance().harvestSettings();
    harvestSettings.maxPages = QString::number(settings.pages);
    gui::AppSession::instance().setHarvestSettings(harvestSettings);

    QWidget *run = opened->window->actions()->toolBar->widgetForAction(opened->window->runAction());
    bench::Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    timedApp()->record(true);
    // When each step began, to name the step a stall belongs to.
    QList<std::pair<const char *, qint64>> steps{{"pages", 0}};
    const auto begin = [&](const char *step) {
        if (qstrcmp(steps.constLast().first, step) != 0)
            steps.append({step, heartbeat.now()});
    };
    const harvest::HarvestSession &session = opened->harvest->session();
    QObject::connect(&session, &harvest::HarvestSession::progressChanged, opened->window.get(),
                     [&](double progress) {
                         if (progress >= 100 && opened->harvest->spiderRun().isRunning())
                             begin("run's end");
                     });
    QObject::connect(&opened->harvest->spiderRun(), &harvest::SpiderRun::finished,
                     opened->window.get(), [&] { begin("tally"); });
    QObject::connect(opened->harvest, &gui::HarvestController::statsWindowOpened,
                     opened->window.get(), [&] { begin("statistics window filling"); });
    QTest::mouseClick(run, Qt::LeftButton);
    const bool done = QTest::qWaitFor(
        [&] {
            const gui::StatsWindow *stats = opened->harvest->statsWindow();
            return stats && stats->filled();
        },
        600000);
    const qint64 longest = heartbeat.stop();
    timedApp()->record(false);
    if (!done)
        return false;
    std::printf("harvest: %lld pages, %d keywords, %d tags, %lld ms in all\n",
                session.pagesFetched(), session.keywordTally().keywordCount(),
                int(session.harvestTags().size()), clock.elapsed());
    // Per step: its length and its longest stall (a stall counts in the step it began in).
    for (qsizetype at = 0; at < steps.size(); ++at) {
        const qint64 from = steps.at(at).second;
        const qint64 to = at + 1 < steps.size() ? steps.at(at + 1).second : clock.elapsed();
        bench::Heartbeat::Stall stepLongest;
        for (const bench::Heartbeat::Stall &stall : heartbeat.longStalls()) {
            const qint64 began = stall.end - stall.gap;
            if (began >= from && began < to && stall.gap > stepLongest.gap)
                stepLongest = stall;
        }
        std::printf("  %-26s %6lld ms, longest stall over 50 ms: %lld ms (%lld ms of it busy)\n",
                    steps.at(at).first, to - from, stepLongest.gap, stepLongest.cpu);
    }
    for (const TimedApplication::Delivery &slow : timedApp()->slowest(5))
        std::printf("  slow handler: %lld ms (%lld ms busy) in %s\n", slow.ms, slow.cpu,
                    qPrintable(slow.what));
    std::printf("longest stall: %lld ms\n", longest);
    delete opened->harvest->statsWindow();
    return true;
}

bool ctrlClicks(const Settings &settings)
{
    const auto opened = openWindow(QStringLiteral("about:blank"));
    if (!opened)
        return false;
    harvest::KeywordList &list = opened->harvest->session().keywordList();
    for (int row = 0; row < settings.rows; ++row)
        list.addKeyword(QStringLiteral("keyword row %1").arg(row));
    QTreeView *view = opened->window->keywordView();
    QTest::mouseClick(opened->window->rightPanel()->selectAllButton(), Qt::LeftButton);
    qint64 slowest = 0;
    for (int click = 0; click < settings.clicks; ++click) {
        const QModelIndex index = view->model()->index(click * 3 + 1, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCoreApplication::processEvents();
        slowest = std::max(slowest, clock.elapsed());
    }
    const int selected = int(list.selectedRows().size());
    std::printf("keyword rows: %d, selected after the clicks: %d\n", settings.rows, selected);
    std::printf("ctrl-click: %lld ms\n", slowest);
    return selected == settings.rows - settings.clicks;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The program's registry and saved files stay in a folder of this run.
    const QTemporaryDir home;
    qputenv("QUILLOMAT_REGISTRY_DIR", home.filePath(QStringLiteral("registry")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    browser::prepareEngineEnvironment();
    TimedApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Every message is answered as a person would: OK, and "No" to deleting the harvest.
    gui::setMessageResponder([](const gui::PromptRecord &) { return int(gui::kAnswerOk); });
    const Settings settings = readSettings(QApplication::arguments());
    if (!harvestStall(settings)) {
        std::fprintf(stderr, "the harvest did not finish\n");
        return 1;
    }
    if (!ctrlClicks(settings)) {
        std::fprintf(stderr, "the clicks did not select as expected\n");
        return 1;
    }
    return 0;
}
