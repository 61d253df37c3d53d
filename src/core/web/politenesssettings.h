#pragma once

#include <QString>

#include <QtGlobal>

#include <algorithm>

namespace qm::web {

// How a job's fetches treat the sites they visit: robots.txt read and obeyed, a User-Agent
// that names the program, a limit on requests per second to one host. Servers that answer
// 429 or 503 are always waited for and asked again, at most kRetries times.
struct PolitenessSettings
{
    static constexpr int kMaxRequestsPerSecond = 100;
    static constexpr int kRetries = 2;
    static constexpr qint64 kDefaultRetryWaitMs = 5'000;
    static constexpr qint64 kLongestRetryWaitMs = 120'000;
    // A Crawl-delay beyond this is taken as this, so that no site can hold a run for hours.
    static constexpr qint64 kLongestCrawlDelayMs = 120'000;

    bool respectRobots = true;
    QString userAgent;         // empty: the fetcher's own
    int requestsPerSecond = 0; // per host; 0 sets no limit

    friend bool operator==(const PolitenessSettings &, const PolitenessSettings &) = default;
};

// A User-Agent that can be sent as it stands: not blank, and no control character that could
// end the header line.
inline bool isUsableUserAgent(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    return std::none_of(text.cbegin(), text.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// What politeness added to a run's requests, or spared it.
struct PoliteCounts
{
    int robotsRequests = 0; // one per host
    int retries = 0;        // requests asked again after 429 or 503
    int refused = 0;        // requests robots.txt disallowed, never sent
};

// The pause between two requests to one host for a rate of `requestsPerSecond` (0 for none).
// It is a little over 1/R, so that the server, whose clock sees each request a few
// milliseconds early or late, still counts no more than R in any second.
constexpr qint64 pacingIntervalMs(int requestsPerSecond)
{
    if (requestsPerSecond <= 0)
        return 0;
    const qint64 exact = (1000 + requestsPerSecond - 1) / requestsPerSecond;
    return exact + (exact + 19) / 20;
}

} // namespace qm::web
