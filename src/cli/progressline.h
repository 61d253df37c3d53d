#pragma once

#include <QElapsedTimer>

namespace qm::site {
class SiteCrawl;
} // namespace qm::site

namespace qm::cli {

// One line on a terminal's standard error, rewritten in place as a crawl goes: pages done,
// pages waiting, problems, pages per second and the time since the start. It draws nothing
// when it is not enabled (stderr is not a terminal, or --quiet).
class ProgressLine
{
public:
    ProgressLine(qm::site::SiteCrawl &crawl, bool enabled);

    // Wipes the line before another message is written to stderr; the next report draws it again.
    void clear();
    // Draws the last state and ends the line, so it stays above what follows.
    void finish();

private:
    void draw(bool force);

    qm::site::SiteCrawl &m_crawl;
    bool m_enabled;
    bool m_shown = false;
    int m_pagesDone = 0;
    int m_problems = 0;
    QElapsedTimer m_clock;
    qint64 m_drawnAtMs = -1;
};

} // namespace qm::cli
