#pragma once

// How long the event loop of a window benchmark was kept from running.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace bench {

// The window thread's processor time, to tell a stall the window's own work made from one
// where the machine ran other programs.
inline qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The longest gap between two beats of a 5 ms timer, less the 5 ms.
class Heartbeat : public QObject
{
public:
    struct Stall
    {
        qint64 end = 0; // ms from the start
        qint64 gap = 0;
        qint64 cpu = 0; // of the window's thread during the gap
    };

    Heartbeat()
    {
        m_timer.setInterval(kBeatMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_sinceBeat.restart() - kBeatMs;
            const qint64 cpu = threadCpuMs();
            m_longest = std::max(m_longest, gap);
            if (gap > kWorthNaming)
                m_long.append({m_clock.elapsed(), gap, cpu - m_cpuAtBeat});
            m_cpuAtBeat = cpu;
        });
    }
    void start()
    {
        m_longest = 0;
        m_long.clear();
        m_clock.start();
        m_sinceBeat.start();
        m_cpuAtBeat = threadCpuMs();
        m_timer.start();
    }
    qint64 now() const { return m_clock.elapsed(); }
    // The stalls over 50 ms.
    const QList<Stall> &longStalls() const { return m_long; }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_sinceBeat.elapsed() - kBeatMs);
    }

private:
    static constexpr qint64 kBeatMs = 5;
    static constexpr qint64 kWorthNaming = 50;
    QTimer m_timer;
    QElapsedTimer m_sinceBeat;
    QElapsedTimer m_clock;
    QList<Stall> m_long;
    qint64 m_longest = 0;
    qint64 m_cpuAtBeat = 0;
};

} // namespace bench
