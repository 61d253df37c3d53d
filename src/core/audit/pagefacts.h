#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::audit {

// One step of a redirect chain: the address that answered and its status.
struct RedirectStep
{
    QString address;
    int status = 0;

    friend bool operator==(const RedirectStep &, const RedirectStep &) = default;
};

// An alternate language version a page names with <link rel="alternate" hreflang>.
struct Hreflang
{
    QString lang;
    QString address; // resolved, in its resource-key form

    friend bool operator==(const Hreflang &, const Hreflang &) = default;
};

// One link a page holds: its target resolved, the words it is shown with and its rel tokens.
struct PageLink
{
    QString to;     // resolved, in its resource-key form
    QString anchor; // decoded text, else the alt of an image inside
    QString rel;    // nofollow, sponsored, ugc as written, space separated

    friend bool operator==(const PageLink &, const PageLink &) = default;
};

// Why a page may or may not be shown by a search engine.
enum class Indexability
{
    Indexable,
    Noindex,       // meta robots or X-Robots-Tag says noindex or none
    Canonicalised, // the canonical names another address
    Status,        // did not answer 200
    NotHtml,
    Blocked // robots.txt kept the crawl away
};

QString indexabilityName(Indexability value);
// The value of a name; Indexable for a name it does not know.
Indexability indexabilityFromName(const QString &name);

// What the page's HTML says about it, read in one pass.
struct HtmlFacts
{
    QString title;
    QString description;
    QString metaRobots; // every robots meta tag's content, joined with ", "
    QString canonical;  // resolved, in its resource-key form; empty without one
    QStringList h1;
    int h2Count = 0;
    int wordCount = 0;
    QString lang;
    QList<Hreflang> hreflang;
    QString metaRefresh; // the content of <meta http-equiv="refresh">
    int imagesWithoutAlt = 0;
    QStringList structuredData; // the @type values of JSON-LD blocks, in order, each once
    QStringList mixedContent;   // http images, scripts and styles an https page loads
    QList<PageLink> links;      // every http(s) link, each target once, in document order
    // What the page loads: img src and srcset, script src, stylesheets, the sources of video
    // and audio, iframe src; resolved, http(s) only, each once, in document order.
    QStringList resources;
    QString contentHash; // of the page's words; equal texts share it
    quint64 simhash = 0; // of the word 5-shingles: similar texts differ in few bits
};

// The texts of a page by place, beside its facts: read only for a comparison of pages (a crawl
// keeps none of them). Decoded, whitespace runs made one space and trimmed.
struct HtmlTexts
{
    QString body;          // the words a reader sees
    QStringList h2;        // the H2 headings' texts
    QStringList imageAlts; // the images' alt texts that are not empty
    int headingCount = 0;  // H1 to H6
};

// What a page's scripts changed: the page as sent against the page as the browser engine
// showed it, for runs that read pages so.
struct ScriptChanges
{
    bool rendered = false;         // the page was read as the engine showed it
    QStringList renderedOnlyLinks; // link targets only the shown page has, in its order
    QStringList sentOnlyLinks;     // link targets only the page as sent has, in its order
    QStringList changedFacts;      // of title, description, canonical, robots, h1, words

    bool changedAnything() const
    {
        return !renderedOnlyLinks.isEmpty() || !sentOnlyLinks.isEmpty() || !changedFacts.isEmpty();
    }
    friend bool operator==(const ScriptChanges &, const ScriptChanges &) = default;
};

// What an audit knows of one requested resource, HTML or not.
struct PageFacts
{
    QString address;               // final, after redirects
    int status = 0;                // 0 without an answer
    QString failure;               // why it failed or answered 400 or more; empty when it did not
    QList<RedirectStep> redirects; // status 0: the hop's status is not known
    bool redirectLoop = false;     // the redirects went round until the fetcher gave up
    QString contentType;
    qint64 bytes = 0; // the body as received, after content decoding
    int ttfbMs = -1;  // -1: not measured
    int timeMs = -1;
    int depth = 0;   // fewest link steps from the start page
    QString foundOn; // the first page that linked it
    int inlinks = 0;
    int outlinks = 0;
    int externalOutlinks = 0;
    QString xRobotsTag;
    QString linkCanonical; // the canonical named by a Link header, resolved
    bool html = false;
    HtmlFacts page; // empty unless html
    ScriptChanges scripts;
    Indexability indexability = Indexability::Indexable;

    bool indexable() const { return indexability == Indexability::Indexable; }
    // The canonical the page declares: its own tag, else the Link header's.
    QString canonical() const { return page.canonical.isEmpty() ? linkCanonical : page.canonical; }
};

} // namespace qm::audit
