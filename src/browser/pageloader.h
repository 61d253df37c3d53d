#pragma once

#include "web/documentelements.h"

#include <QObject>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;
class QTimer;

namespace qm::browser {

// Loads addresses in a browser page that no window shows, and reports each document's
// elements. One load at a time; a new load replaces the one in progress.
class PageLoader : public QObject
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Loaded,
        Failed,   // the page could not be loaded
        TimedOut, // the time-out passed before the elements were read
    };

    explicit PageLoader(QObject *parent = nullptr);
    ~PageLoader() override;

    // The time a whole job may take, the load and the reading of its elements; past it the
    // page is stopped and the job reports TimedOut. 0 waits without limit.
    void setTimeoutSeconds(qint64 seconds);
    void setTimeoutMs(qint64 milliseconds);

    void load(const QUrl &url);
    QWebEnginePage *page() const { return m_page; }
    // How the last finished job ended.
    Outcome outcome() const { return m_outcome; }

signals:
    // ok is false when the page could not be loaded (elements then hold what the error page
    // has) or when the time-out passed (elements then are empty).
    void loaded(bool ok, const qm::web::DocumentElements &elements);

private:
    void onLoadFinished(bool ok);
    void onTimedOut();

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_timeoutMs = 60'000;
    quint64 m_loadNumber = 0;
    bool m_waiting = false;
    Outcome m_outcome = Outcome::Loaded;
};

} // namespace qm::browser
