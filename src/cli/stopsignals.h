#pragma once

#include <QObject>

class QSocketNotifier;

namespace qm::cli {

// Turns SIGINT and SIGTERM into a signal of the event loop while it lives, so a long command
// can end as its Stop button would and still print what it has. The signals' earlier
// handlers come back when it goes.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    bool isActive() const { return m_notifier != nullptr; }
    // Whether a signal came.
    bool received() const { return m_received; }
    // The last signal that came (SIGINT or SIGTERM); 0 before any.
    int lastSignal() const { return m_lastSignal; }

signals:
    void stopRequested();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
    int m_lastSignal = 0;
};

} // namespace qm::cli
