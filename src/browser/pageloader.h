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
    explicit PageLoader(QObject *parent = nullptr);
    ~PageLoader() override;

    // Seconds a load may take before it is given up; 0 waits without limit.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

    void load(const QUrl &url);
    QWebEnginePage *page() const { return m_page; }

signals:
    // ok is false when the page could not be loaded; elements then hold what the error page has.
    void loaded(bool ok, const qm::web::DocumentElements &elements);

private:
    void onLoadFinished(bool ok);

    QWebEngineProfile *m_profile = nullptr;
    QWebEnginePage *m_page = nullptr;
    QTimer *m_timer = nullptr;
    int m_timeoutSeconds = 60;
    quint64 m_loadNumber = 0;
    bool m_waiting = false;
};

} // namespace qm::browser
