#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace qm::web {

// A page as the browser engine left it once its scripts ran: its document written out again
// as HTML, so that it is read by the same readers as a page as sent.
struct RenderedDocument
{
    enum class Ending
    {
        Read,     // the page settled (loaded, its network quiet) and its document was read
        TimedOut, // the page did not settle, or could not be read, within the time-out
        Failed,   // the engine could not show the page
    };
    Ending ending = Ending::Failed;
    QString html; // Read only
};

// What the engine's own requests (scripts, styles, the calls scripts make) obey: the run's
// robots.txt and User-Agent.
struct EngineRequestRules
{
    QByteArray userAgent;
    // Whether robots.txt lets the address be asked for; nothing when its host's robots.txt
    // has not been read by the run (the request then goes, and is counted as unchecked).
    std::function<std::optional<bool>(const QUrl &)> robotsAllow;
};

// What the engine's requests came to in a run.
struct EngineRequestCounts
{
    int sent = 0;      // let through
    int refused = 0;   // disallowed by robots.txt, never sent
    int unchecked = 0; // among the sent: to a host whose robots.txt the run has not read
};

// Loads a page in a browser engine with no window and reads its document after its scripts
// ran. The crawl knows only this; the engine lives in its own library, which links the one
// implementation. Everything is reported through the event loop.
class PageRenderer
{
public:
    using Done = std::function<void(const RenderedDocument &)>;

    virtual ~PageRenderer() = default;

    // Starts a run: at most `views` pages at once, each given `timeoutMs` to settle and be
    // read (0: no limit). Anything still rendering is dropped.
    virtual void begin(int views, qint64 timeoutMs, const EngineRequestRules &rules) = 0;
    // Shows `html` (the body the crawl fetched) as the document at `address`, and calls done
    // once, later, with what the scripts made of it. Pages beyond the views wait their turn.
    virtual void render(const QUrl &address, const QString &html, Done done) = 0;
    // Stops every page and drops every done not yet called; the views are let go.
    virtual void cancel() = 0;
    virtual EngineRequestCounts requestCounts() const = 0;
};

} // namespace qm::web
