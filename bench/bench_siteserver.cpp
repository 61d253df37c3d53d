// A fixture site for crawl benchmarks, served on 127.0.0.1 only. Pages are made on demand
// from their number, so any size of site costs no memory: page i links to its children
// 10i+1 .. 10i+10 (four levels below the home page for 2,000 pages), to its parent, the
// home page and a foreign host, and now and then to a page that does not exist (answered
// 404 with a "404 Not Found" title). Pages are 20 to 80 KB of text with meta tags.
//
//   bench_siteserver [--pages N] [--delay MS] [--port P] [--fanout F]
//
// --fanout sets the number of children per page (default 10), so that larger sites still
// fit in four levels.
//
// Prints the site's address on the first line of standard output, then serves until killed.
// GET /__stats answers the number of page requests served; /__reset sets it to zero.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Settings
{
    int pages = 2000;
    int fanOut = 10;
    int delayMs = 20;
    int port = 0;
};

Settings readSettings(int argc, char **argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--pages") == 0)
            settings.pages = value;
        else if (std::strcmp(argv[i], "--delay") == 0)
            settings.delayMs = value;
        else if (std::strcmp(argv[i], "--port") == 0)
            settings.port = value;
        else if (std::strcmp(argv[i], "--fanout") == 0 && value > 0)
            settings.fanOut = value;
    }
    return settings;
}

std::string pageName(int index)
{
    if (index == 0)
        return {};
    std::string name(1, 'p');
    name += std::to_string(index);
    name += ".html";
    return name;
}

// Words enough to look like prose; the mix changes with the page number.
void appendFiller(std::string &html, int index, std::size_t bytes)
{
    static const char *const words[] = {"site",    "analysis",  "search",   "engine",  "keyword",
                                        "content", "marketing", "page",     "ranking", "links",
                                        "meta",    "title",     "visitors", "design",  "web",
                                        "tools",   "report",    "traffic"};
    const std::size_t target = html.size() + bytes;
    unsigned state = 2166136261u ^ unsigned(index);
    while (html.size() < target) {
        html += "<p>";
        for (int w = 0; w < 40; ++w) {
            state = state * 1103515245u + 12345u;
            html += words[(state >> 16) % (sizeof(words) / sizeof(words[0]))];
            html += ' ';
        }
        html += "</p>\n";
    }
}

std::string makePage(int index, int pages, int fanOut)
{
    const std::string title = index == 0 ? "Fixture home" : "Fixture page " + std::to_string(index);
    std::string html = "<!DOCTYPE html>\n<html><head><title>" + title + "</title>\n";
    html += "<meta charset=\"utf-8\">\n";
    html += "<meta name=\"description\" content=\"Description of " + title + "\">\n";
    html += "<meta name=\"keywords\" content=\"fixture, site, page " + std::to_string(index % 50) +
            "\">\n";
    html += "<meta name=\"author\" content=\"Bench\">\n<meta name=\"generator\" "
            "content=\"bench_siteserver\">\n";
    html += "</head><body><nav>\n";
    const std::string folder = index == 0 ? "site/" : "";
    html += "<a href=\"/\">Home</a> <a href=\"http://elsewhere.invalid/x.html\">Elsewhere</a>\n";
    if (index > fanOut)
        html += "<a href=\"" + pageName((index - 1) / fanOut) + "\">Up</a>\n";
    for (int child = fanOut * index + 1; child <= fanOut * index + fanOut && child < pages; ++child)
        html +=
            "<a href=\"" + folder + pageName(child) + "\">Page " + std::to_string(child) + "</a>\n";
    if (index % 7 == 3)
        html += "<a href=\"" + folder + "missing-" + std::to_string(index) + ".html\">Gone</a>\n";
    html += "</nav>\n";
    appendFiller(html, index, std::size_t(20 * 1024 + (index * 7919) % (60 * 1024)));
    return html + "</body></html>\n";
}

const char *const kNotFound = "<html><head><title>404 Not Found</title>"
                              "<meta name=\"robots\" content=\"noindex\"></head>"
                              "<body><h1>Not Found</h1></body></html>\n";

} // namespace

int main(int argc, char **argv)
{
    const Settings settings = readSettings(argc, argv);
    std::atomic<long> served{0};
    httplib::Server server;
    server.new_task_queue = [] {
        return new httplib::ThreadPool(64);
    };

    server.Get("/__stats", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(std::to_string(served.load()) + "\n", "text/plain");
    });
    server.Get("/__reset", [&](const httplib::Request &, httplib::Response &response) {
        served = 0;
        response.set_content("0\n", "text/plain");
    });
    // Every other path: the home page under / and /site/, pages under /site/pN.html.
    server.Get(R"(/.*)", [&](const httplib::Request &request, httplib::Response &response) {
        ++served;
        if (settings.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
        const std::string &path = request.path;
        int index = -1;
        if (path == "/" || path == "/./" || path == "/site/" || path == "/index.html")
            index = 0;
        else if (path.rfind("/site/p", 0) == 0 && path.size() > 12 &&
                 path.compare(path.size() - 5, 5, ".html") == 0)
            index = std::atoi(path.c_str() + 7);
        if (index < 0 || index >= settings.pages || (index == 0 && path.rfind("/site/p", 0) == 0)) {
            response.status = 404;
            response.set_content(kNotFound, "text/html; charset=utf-8");
            return;
        }
        // Sent through a provider of known length, which the library sends as is: its own
        // compression costs far more time than a real server's and would count as the
        // crawlers' time.
        auto page = std::make_shared<std::string>(makePage(index, settings.pages, settings.fanOut));
        response.set_content_provider(
            page->size(), "text/html; charset=utf-8",
            [page](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                return sink.write(page->data() + offset, length);
            });
    });

    const int port = settings.port > 0
                         ? (server.bind_to_port("127.0.0.1", settings.port) ? settings.port : -1)
                         : server.bind_to_any_port("127.0.0.1");
    if (port < 0) {
        std::fprintf(stderr, "bench_siteserver: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("http://127.0.0.1:%d/\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
