#pragma once

#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace qm::web {

// When the next request to one host may start: no sooner than `interval` after the start of
// the one before, and not while the host has asked to be left alone (Retry-After). Times are
// milliseconds of one monotonic clock; the pacer reads none itself.
class HostPacer
{
public:
    void setIntervalMs(qint64 interval) { m_intervalMs = std::max<qint64>(0, interval); }
    qint64 intervalMs() const { return m_intervalMs; }

    qint64 nextStartMs(qint64 nowMs) const
    {
        qint64 next = std::max(nowMs, m_holdUntilMs);
        if (m_lastStartMs)
            next = std::max(next, *m_lastStartMs + m_intervalMs);
        return next;
    }
    void recordStart(qint64 atMs) { m_lastStartMs = atMs; }
    void holdUntil(qint64 untilMs) { m_holdUntilMs = std::max(m_holdUntilMs, untilMs); }

private:
    qint64 m_intervalMs = 0;
    qint64 m_holdUntilMs = 0;
    std::optional<qint64> m_lastStartMs;
};

} // namespace qm::web
