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

#include "benchsite.h"
#include "history/crawlstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

void printFigures(const char *mode, qint64 pages, qint64 rows, const bench::ChildFigures &figures)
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
        const auto site = bench::startSiteServer(server, size, settings.delayMs);
        if (!site) {
            std::fprintf(stderr, "bench_crawlmemory: the fixture server did not start\n");
            return 1;
        }
        std::printf("site of %d pages (fan-out %d) at %s\n", size, bench::fanOutFor(size),
                    site->second.c_str());
        const QString db = work.filePath(QStringLiteral("crawls-%1.sqlite").arg(size));
        const bench::ChildFigures stored =
            settings.audit
                ? bench::runChild(cli, "audit",
                                  {"--db", db.toStdString(), "--no-rows", "--parallel",
                                   std::to_string(settings.parallel), site->second})
                : bench::runChild(cli, "site",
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
            const bench::ChildFigures kept = bench::runChild(
                cli, "site",
                {"--json", "--parallel", std::to_string(settings.parallel), site->second});
            printFigures("in memory", pages, rows, kept);
        }
        bench::stopSiteServer(site->first);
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
