// Pages per second and peak memory of an audited crawl read as sent against the same crawl
// read as the browser engine shows the pages. The fixture site, served here on 127.0.0.1, has
// a navigation that a script writes (links to the sections) besides the links in the page as
// sent (page i links to 10i+1 .. 10i+10), so both crawls reach the same pages.
//
//   bench_renderedcrawl [--pages N] [--parallel P] [--delay MS]
//
// Memory is the resident memory of this process and of every process it started (the
// engine's), summed and sampled every 50 ms; the peak of the sum is printed.

#include "browser/engineenvironment.h"
#include "browser/enginepagerenderer.h"
#include "site/sitecrawl.h"
#include "web/metatagstore.h"

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

// Defaults: 300 pages, 4 requests at once, no delay per answer.
struct Settings
{
    int pages = 300;
    int parallel = 4;
    int delayMs = 0;
};

Settings readSettings(const QStringList &arguments)
{
    Settings settings;
    // Arguments are read as name and value pairs, so an unknown name also skips the word after it,
    // and a trailing name with no value is ignored. A value that is not a number reads as 0, which
    // the clamps below turn into 1 page, 1 request at once or no delay.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments.at(i + 1).toInt();
        if (arguments.at(i) == u"--pages")
            settings.pages = std::max(1, value);
        else if (arguments.at(i) == u"--parallel")
            settings.parallel = std::max(1, value);
        else if (arguments.at(i) == u"--delay")
            settings.delayMs = std::max(0, value);
    }
    return settings;
}

std::string pageBody(int number, int pages)
{
    std::string links;
    // Page n links to pages 10n+1 through 10n+10, but only to those below `pages`. With 300 pages,
    // page 3 links 31..40, page 29 links 291..299, and page 30 links nothing, so every page from 1
    // to 299 is reached from page 0.
    for (int child = number * 10 + 1; child <= number * 10 + 10 && child < pages; ++child)
        links += "<li><a href=\"/p/" + std::to_string(child) + "\">Page " + std::to_string(child) +
                 "</a></li>";
    std::string text;
    // Two hundred words drawn from a vocabulary of 97, offset by the page number, so pages differ
    // in their text while sharing words.
    for (int i = 0; i < 200; ++i)
        text += "word" + std::to_string((number * 7 + i) % 97) + ' ';
    // The nav element is sent empty and only /nav.js fills it. The script comes after the nav in
    // the body, so the element already exists when the script runs.
    return "<!DOCTYPE html><html lang=\"en\"><head><title>Page " + std::to_string(number) +
           "</title><meta name=\"description\" content=\"The page numbered " +
           std::to_string(number) + "\"></head><body><nav id=\"nav\"></nav><h1>Page " +
           std::to_string(number) + "</h1><p>" + text + "</p><ul>" + links +
           "</ul><script src=\"/nav.js\"></script></body></html>";
}

// The sections' links, written by the page's script.
const char *const kNavScript = R"(
(function () {
    var nav = document.getElementById('nav');
    var html = '';
    for (var i = 1; i <= 5; ++i)
        html += '<a href="/p/' + i + '">Section ' + i + '</a> ';
    nav.innerHTML = html;
    document.title = document.title + ' | Fixture';
})();
)";

// The resident memory of a process, in KiB; 0 when it is gone.
long residentKiB(const QString &pid)
{
    // Reads the VmRSS line of /proc/<pid>/status, whose number is followed by its unit, kB. An
    // unreadable file or a missing line gives 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QString parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name in /proc/<pid>/stat is in parentheses and may hold spaces, so fields are
    // split after the last ')'. The fields there are state then parent pid, hence value(1).
    const qsizetype close = text.lastIndexOf(')');
    return QString::fromLatin1(text.mid(close + 2).split(' ').value(1));
}

// This process and every process below it.
long familyResidentKiB()
{
    // Maps every numeric /proc entry to its parent, then sums the resident memory of each process
    // whose chain of parents reaches this process. This process counts itself at hop zero.
    const QString self = QString::number(::getpid());
    QHash<QString, QString> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        entry.toInt(&number);
        if (number)
            parents.insert(entry, parentOf(entry));
    }
    long total = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        QString at = it.key();
        // The walk stops after 16 hops, at pid 0, or at a parent that could not be read.
        for (int hops = 0; hops < 16 && !at.isEmpty() && at != u"0"; ++hops) {
            if (at == self) {
                total += residentKiB(it.key());
                break;
            }
            at = parents.value(at);
        }
    }
    return total;
}

struct Figures
{
    int pages = 0;
    double seconds = 0;
    long peakKiB = 0;
    int requests = 0;
};

// The crawl runs in audit mode without keeping rows, and renders only when a renderer is given.
// Pages are counted from the audit batches, not from the requests made.
Figures crawl(const QString &site, const Settings &settings, qm::web::PageRenderer *renderer)
{
    qm::web::MetaTagStore store;
    qm::site::SiteCrawl crawl(store);
    qm::site::SiteCrawlOptions options;
    options.mode = qm::site::LinkMode::Standard;
    options.audit = true;
    options.keepRows = false;
    options.render = renderer != nullptr;
    options.parallelRequests = settings.parallel;
    crawl.setOptions(options);
    crawl.setRenderer(renderer);
    Figures figures;
    QObject::connect(
        &crawl, &qm::site::SiteCrawl::auditAdded, &crawl,
        [&](const qm::site::AuditBatch &batch) { figures.pages += batch.pages.size(); });
    QTimer sampler;
    // The sampler runs on the same thread as the crawl's nested event loop, so it ticks only while
    // that loop is waiting.
    QObject::connect(&sampler, &QTimer::timeout, &sampler,
                     [&] { figures.peakKiB = std::max(figures.peakKiB, familyResidentKiB()); });
    sampler.start(50);
    QEventLoop loop;
    QObject::connect(&crawl, &qm::site::SiteCrawl::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    crawl.start(site);
    loop.exec();
    figures.seconds = clock.elapsed() / 1000.0;
    figures.requests = crawl.fetchCount();
    // A last sample is taken because a crawl shorter than 50 ms would otherwise report no peak.
    figures.peakKiB = std::max(figures.peakKiB, familyResidentKiB());
    return figures;
}

void print(const char *name, const Figures &figures)
{
    // The divisor is at least 0.001 s, so an instant crawl does not divide by zero.
    std::printf("  %-9s %6d pages %7.1f s %8.1f pages/s  %6d requests  peak memory %8.1f MB\n",
                name, figures.pages, figures.seconds,
                figures.pages / std::max(0.001, figures.seconds), figures.requests,
                figures.peakKiB / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    const Settings settings = readSettings(QCoreApplication::arguments());

    httplib::Server server;
    server.Get("/nav.js", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(kNavScript, "text/javascript");
    });
    // Matches both "/" and "/p/N". The root leaves the optional group empty and serves page 0.
    server.Get(
        R"(/(?:p/(\d+))?)", [&](const httplib::Request &request, httplib::Response &response) {
            const int number = request.matches.size() > 1 && request.matches[1].length() > 0
                                   ? std::stoi(request.matches[1].str())
                                   : 0;
            // The delay is spent on the server's own thread before every answer, including 404
            // answers.
            if (settings.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
            // Numbers at or past the page count get 404, including the script's section links 1..5
            // when fewer than six pages are asked for.
            if (number >= settings.pages) {
                response.status = 404;
                return;
            }
            response.set_content(pageBody(number, settings.pages), "text/html; charset=utf-8");
        });
    const int port = server.bind_to_any_port("127.0.0.1");
    // Serving runs on its own thread so that the crawls' event loop on the main thread is never
    // blocked by answering.
    std::thread serving([&] { server.listen_after_bind(); });
    const QString site = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    std::printf("Audited crawl of %d pages, %d at once, %d ms per answer:\n", settings.pages,
                settings.parallel, settings.delayMs);
    // The renderer is created only after the first crawl, so only the second crawl's memory
    // figures can include the engine's processes.
    print("as sent", crawl(site, settings, nullptr));
    qm::browser::EnginePageRenderer renderer;
    print("rendered", crawl(site, settings, &renderer));

    // stop() makes listen_after_bind return. Without it, join would wait forever.
    server.stop();
    serving.join();
    return 0;
}
