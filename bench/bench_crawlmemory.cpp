// Peak memory of a stored site crawl as the site grows: for each size, serves a generated
// site (bench_siteserver, beside this program) and runs `quillomat-cli site --db --no-rows`
// on it, then prints the pages and rows stored, the wall time, the child's peak resident
// memory (shared library pages included) and the part of it that is the process's
// own, each also per page. With --in-memory the same crawl also runs without the
// store (rows kept in memory), for comparison.
//
//   bench_crawlmemory [--sizes 10000,50000] [--parallel 8] [--delay 0] [--in-memory] [--audit]
//
// With --audit the stored crawl is an audit (`quillomat-cli audit --db --no-rows`): page facts,
// links and issues go to the store as well.
//
// The site links each page to `fanout` children, the fan-out chosen so that the crawl's four
// levels reach every page of the size asked.

#include "history/crawlstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Settings
{
    std::vector<int> sizes{10000, 50000};
    int parallel = 8;
    int delayMs = 0;
    bool inMemory = false;
    bool audit = false;
};

Settings readSettings(const QStringList &arguments)
{
    Settings settings;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        const QString value = arguments.value(i + 1);
        if (name == u"--in-memory" || name == u"--audit") {
            (name == u"--audit" ? settings.audit : settings.inMemory) = true;
            continue;
        }
        ++i;
        if (name == u"--sizes") {
            settings.sizes.clear();
            for (const QString &size : value.split(u',', Qt::SkipEmptyParts))
                settings.sizes.push_back(size.toInt());
        } else if (name == u"--parallel") {
            settings.parallel = value.toInt();
        } else if (name == u"--delay") {
            settings.delayMs = value.toInt();
        }
    }
    return settings;
}

// The smallest fan-out (at least 10) whose four levels below the home page hold the site.
int fanOutFor(int pages)
{
    for (int fanOut = 10;; ++fanOut) {
        long long reach = 1;
        long long level = 1;
        for (int depth = 1; depth <= 4; ++depth) {
            level *= fanOut;
            reach += level;
        }
        if (reach >= pages)
            return fanOut;
    }
}

std::vector<char *> argv(std::vector<std::string> &arguments)
{
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the fixture server; its first line of output is the site's address.
std::optional<std::pair<pid_t, std::string>> startServer(const QString &program, int pages,
                                                         int delayMs)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    std::vector<std::string> arguments{
        program.toStdString(),   "--pages",  std::to_string(pages),           "--delay",
        std::to_string(delayMs), "--fanout", std::to_string(fanOutFor(pages))};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(arguments[0].c_str(), argv(arguments).data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string line;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(pipeEnds[0]);
    if (pid < 0 || line.empty())
        return std::nullopt;
    return std::make_pair(pid, line);
}

struct CrawlFigures
{
    bool ok = false;
    double wallSeconds = 0;
    long peakKiB = 0;        // resident, shared library pages included
    long peakPrivateKiB = 0; // resident and the process's own (anonymous), sampled
};

// The process's own resident memory now, from /proc; 0 when it cannot be read.
long privateResidentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Runs quillomat-cli with its output thrown away and reads its own peak resident memory.
CrawlFigures runCrawl(const QString &program, const std::string &command,
                      const std::vector<std::string> &options)
{
    std::vector<std::string> arguments{program.toStdString(), command};
    arguments.insert(arguments.end(), options.begin(), options.end());
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(arguments[0].c_str(), argv(arguments).data());
        ::_exit(127);
    }
    CrawlFigures figures;
    int status = 0;
    rusage usage{};
    while (pid > 0) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) {
            figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            figures.peakKiB = usage.ru_maxrss;
            break;
        }
        if (ended < 0)
            break;
        figures.peakPrivateKiB = std::max(figures.peakPrivateKiB, privateResidentKiB(pid));
        ::usleep(20000);
    }
    figures.wallSeconds = timer.elapsed() / 1000.0;
    return figures;
}

void printFigures(const char *mode, qint64 pages, qint64 rows, const CrawlFigures &figures)
{
    const auto perPage = [pages](long kib) {
        return pages > 0 ? kib * 1024.0 / double(pages) : 0.0;
    };
    std::printf("  %-9s %7lld pages %8lld rows  wall %7.1f s  peak memory %7.1f MB "
                "(%6.0f bytes per page), of it private %7.1f MB (%6.0f bytes per page)%s\n",
                mode, static_cast<long long>(pages), static_cast<long long>(rows),
                figures.wallSeconds, figures.peakKiB / 1024.0, perPage(figures.peakKiB),
                figures.peakPrivateKiB / 1024.0, perPage(figures.peakPrivateKiB),
                figures.ok ? "" : "  (the crawl failed)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = readSettings(app.arguments());
    const QString folder = QCoreApplication::applicationDirPath();
    const QString cli = folder + QStringLiteral("/quillomat-cli");
    const QString server = folder + QStringLiteral("/bench_siteserver");
    for (const QString &program : {cli, server}) {
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr,
                         "bench_crawlmemory: missing %s: build quillomat-cli and "
                         "bench_siteserver\n",
                         qPrintable(program));
            return 1;
        }
    }
    QTemporaryDir work;
    struct Point
    {
        qint64 pages;
        long peakKiB;
    };
    std::vector<Point> points;
    for (const int size : settings.sizes) {
        const auto site = startServer(server, size, settings.delayMs);
        if (!site) {
            std::fprintf(stderr, "bench_crawlmemory: the fixture server did not start\n");
            return 1;
        }
        std::printf("site of %d pages (fan-out %d) at %s\n", size, fanOutFor(size),
                    site->second.c_str());
        const QString db = work.filePath(QStringLiteral("crawls-%1.sqlite").arg(size));
        const CrawlFigures stored =
            settings.audit
                ? runCrawl(cli, "audit",
                           {"--db", db.toStdString(), "--no-rows", "--parallel",
                            std::to_string(settings.parallel), site->second})
                : runCrawl(cli, "site",
                           {"--db", db.toStdString(), "--no-rows", "--json", "--parallel",
                            std::to_string(settings.parallel), site->second});
        qm::history::CrawlStore store;
        qint64 pages = 0;
        qint64 rows = 0;
        if (store.open(db)) {
            if (const auto runs = store.runs(); runs && !runs->isEmpty()) {
                pages = runs->constLast().pages;
                rows = runs->constLast().rows;
            }
        }
        printFigures(settings.audit ? "audited" : "stored", pages, rows, stored);
        points.push_back({pages, stored.peakKiB});
        if (settings.inMemory) {
            const CrawlFigures kept =
                runCrawl(cli, "site",
                         {"--json", "--parallel", std::to_string(settings.parallel), site->second});
            printFigures("in memory", pages, rows, kept);
        }
        ::kill(site->first, SIGTERM);
        ::waitpid(site->first, nullptr, 0);
    }
    if (points.size() >= 2 && points.back().pages > points.front().pages) {
        const double growth = (points.back().peakKiB - points.front().peakKiB) * 1024.0 /
                              double(points.back().pages - points.front().pages);
        std::printf("stored: peak memory grows %.0f bytes per page from %lld to %lld pages\n",
                    growth, static_cast<long long>(points.front().pages),
                    static_cast<long long>(points.back().pages));
    }
    return 0;
}
