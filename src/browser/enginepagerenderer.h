#pragma once

#include "web/pagerenderer.h"

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <memory>
#include <vector>

class QTimer;
class QWebEngineProfile;

namespace qm::browser {

class EngineRequestGate;
class SilentPage;

// The browser engine's side of a rendered crawl: a bounded pool of pages with no window,
// each reused from one address to the next. A page is read once it has loaded and its
// network has been quiet for kQuietMs, or ends at the time-out; a page still busy then (a
// script that never returns) is thrown away and a fresh one takes its place.
class EnginePageRenderer : public QObject, public qm::web::PageRenderer
{
    Q_OBJECT
public:
    static constexpr int kQuietMs = 500;
    // A document larger than this is loaded by the engine from its address, not handed over.
    static constexpr qsizetype kLargestHandedOver = 1'500'000;

    explicit EnginePageRenderer(QObject *parent = nullptr);
    ~EnginePageRenderer() override;

    void begin(int views, qint64 timeoutMs, const qm::web::EngineRequestRules &rules) override;
    void render(const QUrl &address, const QString &html, Done done) override;
    void cancel() override;
    qm::web::EngineRequestCounts requestCounts() const override { return m_counts; }

    // Pages that exist now, busy or idle.
    int viewCount() const { return int(m_views.size()); }

private:
    struct Job
    {
        QUrl address;
        QString html;
        Done done;
    };
    struct View;

    void pump();
    void start(View &view, Job job);
    void onLoadFinished(View &view, bool ok);
    void onDeadline(View &view);
    void read(View &view);
    void finish(View &view, const qm::web::RenderedDocument &document);
    void tell(const Done &done, const qm::web::RenderedDocument &document);
    std::unique_ptr<View> makeView();

    QWebEngineProfile *m_profile = nullptr;
    std::vector<std::unique_ptr<View>> m_views;
    std::deque<Job> m_waiting;
    int m_maxViews = 4;
    qint64 m_timeoutMs = 30'000;
    qm::web::EngineRequestRules m_rules;
    qm::web::EngineRequestCounts m_counts;
    quint64 m_run = 0; // bumped at each cancel: what an older run is told is dropped
};

} // namespace qm::browser
