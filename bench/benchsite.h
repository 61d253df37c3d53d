#pragma once

// The generated fixture site (bench_siteserver) and quillomat-cli as child processes, for the
// benchmarks that crawl it.

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace bench {

// The smallest fan-out (at least 10) whose four levels below the home page hold the site.
int fanOutFor(int pages);

// Starts the fixture server with `pages` pages; its process and the site's address.
std::optional<std::pair<pid_t, std::string>> startSiteServer(const QString &program, int pages,
                                                             int delayMs);
void stopSiteServer(pid_t server);

struct ChildFigures
{
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;   // user and system
    long peakKiB = 0;        // resident, shared library pages included
    long peakPrivateKiB = 0; // resident and the process's own (anonymous), sampled
};

// Runs `program command options...` with its output thrown away, and measures it.
ChildFigures runChild(const QString &program, const std::string &command,
                      const std::vector<std::string> &options);

} // namespace bench
