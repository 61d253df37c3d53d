/*
 * Keeps a one-line crawl progress report on standard error, redrawn in place from the crawl's
 * progress signal, and counts problems from problemsAdded. Redraws are throttled to one per
 * kRedrawMs unless forced. clear erases the line so other stderr output starts clean, and finish
 * forces a last draw and ends the line with a newline. A disabled line connects nothing and starts
 * no clock, so clear and finish do nothing.
 */
#include "progressline.h"

#include "site/sitecrawl.h"

#include <cstdio>

namespace qm::cli {

namespace {

// A terminal redrawn more often than this only flickers.
constexpr qint64 kRedrawMs = 100;

QString elapsedText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    // Minutes, then seconds padded to two digits: 125000 ms gives "2:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ProgressLine::ProgressLine(qm::site::SiteCrawl &crawl, bool enabled)
    : m_crawl(crawl), m_enabled(enabled)
{
    if (!m_enabled)
        return;
    m_clock.start();
    // The crawl is the context object, so these connections end when the crawl is destroyed.
    QObject::connect(&crawl, &qm::site::SiteCrawl::progress, &crawl, [this](int, int pagesDone) {
        m_pagesDone = pagesDone;
        draw(false);
    });
    QObject::connect(
        &crawl, &qm::site::SiteCrawl::problemsAdded, &crawl,
        [this](const qm::site::SiteProblems &problems) { m_problems += int(problems.size()); });
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    // Back to the start of the line, then erase to its end.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_shown = false;
}

void ProgressLine::finish()
{
    // m_drawnAtMs still -1 means nothing was ever drawn, so there is no line to finish.
    if (!m_enabled || m_drawnAtMs < 0)
        return;
    draw(true);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    m_shown = false;
}

void ProgressLine::draw(bool force)
{
    const qint64 now = m_clock.elapsed();
    // The first draw, and the first one after clear, always happens because m_shown is false then.
    if (!force && m_shown && now - m_drawnAtMs < kRedrawMs)
        return;
    m_drawnAtMs = now;
    // Pages per second over the whole run: 250 pages after 20000 ms gives 12.5, and 0 ms gives 0
    // rather than dividing by zero.
    const double perSecond = now > 0 ? m_pagesDone * 1000.0 / double(now) : 0.0;
    const QByteArray line =
        QStringLiteral("\r\x1b[K%1 pages done, %2 waiting, %3 problems, %4 pages/s, %5")
            .arg(m_pagesDone)
            .arg(m_crawl.waitingCount())
            .arg(m_problems)
            .arg(perSecond, 0, 'f', 1)
            .arg(elapsedText(now))
            .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

} // namespace qm::cli
