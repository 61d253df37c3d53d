/*
 * Starts and measures the benchmarks' child processes with fork and execv. startSiteServer sends
 * the fixture server's standard output into a pipe and reads its first line as the site's address;
 * stopSiteServer ends that process with SIGTERM and reaps it. runChild discards the child's output
 * and polls it every 20 ms, sampling its anonymous resident memory from /proc until it exits.
 * fanOutFor picks the --fanout value that startSiteServer passes on.
 */
#include "benchsite.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// The pointers point into `arguments`, so that vector must stay alive and unchanged until execv;
// the trailing null ends the list as execv requires.
std::vector<char *> argvOf(std::vector<std::string> &arguments)
{
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The process's own resident memory now, from /proc; 0 when it cannot be read.
long privateResidentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "RssAnon:    1234 kB" gives "1234 kB" after the label, and the first
        // field, 1234, is the result in KiB.
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

// For 2000 pages, fan-out 10 reaches 1+10+100+1000+10000 = 11111, so it returns 10; for 50000
// pages, 10 through 14 fall short (14 reaches 41371), and 15 reaches 54241.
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

std::optional<std::pair<pid_t, std::string>> startSiteServer(const QString &program, int pages,
                                                             int delayMs)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    std::vector<std::string> arguments{
        program.toStdString(),   "--pages",  std::to_string(pages),           "--delay",
        std::to_string(delayMs), "--fanout", std::to_string(fanOutFor(pages))};
    const pid_t pid = ::fork();
    // In the child, standard output becomes the pipe's write end, so the address the server prints
    // reaches the parent.
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(arguments[0].c_str(), argvOf(arguments).data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is already closed, so if the server exits before printing a newline,
    // read returns end of file instead of blocking.
    std::string line;
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(pipeEnds[0]);
    // An empty line means the server printed nothing, for instance when execv failed and the child
    // exited with 127.
    if (pid < 0 || line.empty())
        return std::nullopt;
    return std::make_pair(pid, line);
}

void stopSiteServer(pid_t server)
{
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
}

ChildFigures runChild(const QString &program, const std::string &command,
                      const std::vector<std::string> &options)
{
    std::vector<std::string> arguments{program.toStdString(), command};
    arguments.insert(arguments.end(), options.begin(), options.end());
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child's output goes to /dev/null so that it cannot mix with the benchmark's own
        // report.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(arguments[0].c_str(), argvOf(arguments).data());
        ::_exit(127);
    }
    ChildFigures figures;
    int status = 0;
    rusage usage{};
    // WNOHANG lets the loop sample RssAnon between polls; peakPrivateKiB is therefore the largest
    // sample 20 ms apart and can miss a short peak.
    while (pid > 0) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) {
            figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // On Linux ru_maxrss is in kilobytes, which matches the field's KiB.
            figures.peakKiB = usage.ru_maxrss;
            figures.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            break;
        }
        // A wait4 error ends the loop with ok still false.
        if (ended < 0)
            break;
        figures.peakPrivateKiB = std::max(figures.peakPrivateKiB, privateResidentKiB(pid));
        ::usleep(20000);
    }
    // The wall time also covers the fork and up to one 20 ms polling interval after the child
    // ends.
    figures.wallSeconds = double(timer.elapsed()) / 1000.0;
    return figures;
}

} // namespace bench
