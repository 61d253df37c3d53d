#include "enginepagerenderer.h"

#include "enginerequestgate.h"
#include "silentpage.h"

#include "web/pagefetcher.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace qm::browser {

namespace {

using qm::web::RenderedDocument;

// The document as the scripts left it, written out as HTML in one call: the readers that read
// a page as sent then read this one the same way.
const QString kWriteDocumentScript = QStringLiteral(R"JS(
(function () {
    var d = document, t = d.doctype, head = '';
    if (t)
        head = '<!DOCTYPE ' + t.name + (t.publicId ? ' PUBLIC "' + t.publicId + '"' : '') +
               (t.systemId ? ' "' + t.systemId + '"' : '') + '>';
    return head + (d.documentElement ? d.documentElement.outerHTML : '');
})()
)JS");

} // namespace

struct EnginePageRenderer::View
{
    SilentPage *page = nullptr;
    EngineRequestGate *gate = nullptr;
    QTimer *quiet = nullptr;
    QTimer *deadline = nullptr;
    bool busy = false;
    bool loaded = false;
    quint64 ticket = 0; // bumped at each start and end: late answers of an older job are dropped
    Job job;

    ~View()
    {
        // The page goes before its interceptor and timers (all children of the renderer).
        delete page;
        delete gate;
        delete quiet;
        delete deadline;
    }
};

EnginePageRenderer::EnginePageRenderer(QObject *parent)
    : QObject(parent), m_profile(new QWebEngineProfile(this)) // off the record: nothing kept
{
    // A page's download does nothing: the crawl fetches what it needs itself.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
    QWebEngineSettings *settings = m_profile->settings();
    // Images change no document and cost the site requests; plugins and the clipboard are no
    // business of a crawl.
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
}

EnginePageRenderer::~EnginePageRenderer()
{
    cancel(); // the pages go before their profile
}

void EnginePageRenderer::begin(int views, qint64 timeoutMs,
                               const qm::web::EngineRequestRules &rules)
{
    cancel();
    m_maxViews = std::max(1, views);
    m_timeoutMs = std::max<qint64>(0, timeoutMs);
    m_rules = rules;
    m_counts = {};
    if (!rules.userAgent.isEmpty())
        m_profile->setHttpUserAgent(QString::fromUtf8(rules.userAgent));
}

void EnginePageRenderer::render(const QUrl &address, const QString &html, Done done)
{
    m_waiting.push_back({address, html, std::move(done)});
    pump();
}

void EnginePageRenderer::cancel()
{
    ++m_run;
    m_waiting.clear();
    // Busy pages stop with them; nothing of theirs is reported.
    m_views.clear();
}

void EnginePageRenderer::pump()
{
    while (!m_waiting.empty()) {
        View *idle = nullptr;
        for (const auto &view : m_views) {
            if (!view->busy) {
                idle = view.get();
                break;
            }
        }
        if (!idle && int(m_views.size()) < m_maxViews) {
            m_views.push_back(makeView());
            idle = m_views.back().get();
        }
        if (!idle)
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(*idle, std::move(job));
    }
}

std::unique_ptr<EnginePageRenderer::View> EnginePageRenderer::makeView()
{
    auto view = std::make_unique<View>();
    View *raw = view.get();
    view->gate = new EngineRequestGate(m_counts, this);
    view->page = new SilentPage(m_profile, this);
    view->page->setUrlRequestInterceptor(view->gate);
    view->quiet = new QTimer(this);
    view->quiet->setSingleShot(true);
    view->deadline = new QTimer(this);
    view->deadline->setSingleShot(true);
    // Every request the page makes after its load puts off its reading.
    view->gate->setOnRequest([raw] {
        if (raw->busy && raw->loaded)
            raw->quiet->start(kQuietMs);
    });
    connect(view->page, &QWebEnginePage::loadFinished, this,
            [this, raw](bool ok) { onLoadFinished(*raw, ok); });
    connect(view->quiet, &QTimer::timeout, this, [this, raw] { read(*raw); });
    connect(view->deadline, &QTimer::timeout, this, [this, raw] { onDeadline(*raw); });
    return view;
}

void EnginePageRenderer::start(View &view, Job job)
{
    view.busy = true;
    view.loaded = false;
    ++view.ticket;
    view.job = std::move(job);
    view.gate->setRules(m_rules);
    if (m_timeoutMs > 0)
        qm::web::startTimeoutTimer(view.deadline, m_timeoutMs);
    view.page->expectNavigation();
    // The body the crawl has is shown as the document at its address, so the engine does not
    // ask for it again; one too large to hand over is loaded from the address.
    if (view.job.html.size() <= kLargestHandedOver)
        view.page->setHtml(view.job.html, view.job.address);
    else
        view.page->load(view.job.address);
    view.job.html = QString();
}

void EnginePageRenderer::onLoadFinished(View &view, bool ok)
{
    if (!view.busy || view.loaded)
        return;
    if (!ok) {
        finish(view, {RenderedDocument::Ending::Failed, {}});
        return;
    }
    view.loaded = true;
    view.quiet->start(kQuietMs);
}

void EnginePageRenderer::read(View &view)
{
    if (!view.busy)
        return;
    QPointer<SilentPage> page(view.page);
    const quint64 ticket = view.ticket;
    view.page->runJavaScript(
        kWriteDocumentScript, QWebEngineScript::ApplicationWorld,
        [this, page, ticket](const QVariant &result) {
            if (!page)
                return;
            for (const auto &candidate : m_views) {
                if (candidate->page == page && candidate->ticket == ticket && candidate->busy) {
                    finish(*candidate, {RenderedDocument::Ending::Read, result.toString()});
                    return;
                }
            }
        });
}

// The time-out: the page did not settle, or its reading did not come back. Its scripts may
// still hold the engine's renderer, so the page is thrown away.
void EnginePageRenderer::onDeadline(View &view)
{
    if (!view.busy)
        return;
    const Done done = std::move(view.job.done);
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if (it->get() == &view) {
            m_views.erase(it);
            break;
        }
    }
    tell(done, {RenderedDocument::Ending::TimedOut, {}});
    pump();
}

void EnginePageRenderer::finish(View &view, const RenderedDocument &document)
{
    view.quiet->stop();
    view.deadline->stop();
    view.busy = false;
    ++view.ticket;
    const Done done = std::move(view.job.done);
    view.job = {};
    tell(done, document);
    pump();
}

// Told from the event loop, as the one told may start pages or cancel at once; never once the
// run is cancelled.
void EnginePageRenderer::tell(const Done &done, const RenderedDocument &document)
{
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, done, document] {
            if (run == m_run && done)
                done(document);
        },
        Qt::QueuedConnection);
}

} // namespace qm::browser
