/*
 * Turns one fetch into the facts an audit keeps for a page and decides whether the page can be
 * indexed. readAnswer runs first and copies the answer's status, type, size, clocks, redirects and
 * robots headers into PageFacts. readPageFacts then uses those fields to decide whether the body
 * is HTML, parses it only then, and ends with decideIndexability. facts.address must be set before
 * readAnswer, because the Link header's canonical is resolved against it.
 */
#include "pagefactsreader.h"

#include "htmlfacts.h"
#include "htmltag.h"

#include "web/fetchresult.h"
#include "web/resourcekey.h"
#include "web/standardlinks.h"
#include "web/whatwgurl.h"

#include <algorithm>
#include <limits>

namespace qm::audit {

// Any value outside the six cases falls out of the switch and gets an empty name.
QString indexabilityName(Indexability value)
{
    switch (value) {
    case Indexability::Indexable:
        return QStringLiteral("indexable");
    case Indexability::Noindex:
        return QStringLiteral("noindex");
    case Indexability::Canonicalised:
        return QStringLiteral("canonicalised");
    case Indexability::Status:
        return QStringLiteral("status");
    case Indexability::NotHtml:
        return QStringLiteral("not-html");
    case Indexability::Blocked:
        return QStringLiteral("blocked");
    }
    return {};
}

// Indexable is left out of the loop because it is the fallback: "indexable", an empty name and any
// unknown name all map to it.
Indexability indexabilityFromName(const QString &name)
{
    for (const Indexability value :
         {Indexability::Noindex, Indexability::Canonicalised, Indexability::Status,
          Indexability::NotHtml, Indexability::Blocked}) {
        if (indexabilityName(value) == name)
            return value;
    }
    return Indexability::Indexable;
}

// For example, "index, NoIndex" gives true, "nofollow" gives false, and an empty list splits into
// one empty part and gives false.
bool forbidsIndexing(QStringView directives)
{
    for (const QStringView part : directives.split(u',')) {
        const QStringView directive = part.trimmed();
        if (directive.compare(u"noindex", Qt::CaseInsensitive) == 0 ||
            directive.compare(u"none", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString canonicalFromLinkHeader(QStringView header, const QString &pageAddress)
{
    // Link: <https://site/a>; rel="canonical", <...>; rel=alternate
    qsizetype at = 0;
    while ((at = header.indexOf(u'<', at)) >= 0) {
        const qsizetype close = header.indexOf(u'>', at);
        if (close < 0)
            break;
        const QStringView target = header.sliced(at + 1, close - at - 1).trimmed();
        qsizetype next = header.indexOf(u'<', close);
        const QStringView params =
            header.sliced(close + 1, (next < 0 ? header.size() : next) - close - 1);
        for (const QStringView param : params.split(u';')) {
            const QStringView trimmed = param.trimmed();
            if (!trimmed.startsWith(u"rel", Qt::CaseInsensitive))
                continue;
            const qsizetype eq = trimmed.indexOf(u'=');
            // The name before '=' must be exactly rel, so a parameter such as "relation=x" that
            // merely starts with rel is skipped.
            if (eq < 0 || trimmed.sliced(0, eq).trimmed().compare(u"rel", Qt::CaseInsensitive))
                continue;
            QStringView value = trimmed.sliced(eq + 1).trimmed();
            if (value.startsWith(u'"'))
                value = value.sliced(1);
            if (value.endsWith(u'"'))
                value.chop(1);
            // The first link whose rel holds canonical decides the result, even when its target
            // cannot be resolved: later links are not searched.
            if (hasToken(value, u"canonical")) {
                const qm::web::UrlParse page = qm::web::parseWhatwgUrl(pageAddress);
                const qm::web::UrlParse resolved =
                    qm::web::parseWhatwgUrl(target, page.url ? &*page.url : nullptr);
                const bool web = resolved.url && (resolved.url->scheme == "http" ||
                                                  resolved.url->scheme == "https");
                // The target passes through resourceKey, so decideIndexability can compare it with
                // resourceKey(facts.address).
                return web ? qm::web::resourceKey(resolved.url->href()) : QString();
            }
        }
        at = next < 0 ? header.size() : next;
    }
    return {};
}

Indexability decideIndexability(const PageFacts &facts, bool blocked)
{
    if (blocked)
        return Indexability::Blocked;
    // Every status other than 200 counts here, so redirects and a status of 0 come out as Status,
    // before the HTML check.
    if (facts.status != 200)
        return Indexability::Status;
    if (!facts.html)
        return Indexability::NotHtml;
    if (forbidsIndexing(facts.page.metaRobots) || forbidsIndexing(facts.xRobotsTag))
        return Indexability::Noindex;
    const QString canonical = facts.canonical();
    // A canonical that names the page itself, after both sides pass through resourceKey, leaves
    // the page Indexable.
    if (!canonical.isEmpty() && canonical != qm::web::resourceKey(facts.address))
        return Indexability::Canonicalised;
    return Indexability::Indexable;
}

void readAnswer(PageFacts &facts, const qm::web::FetchResult &result)
{
    facts.status = result.httpStatus;
    facts.contentType = result.contentType;
    // The size is the length of the fetched text encoded as UTF-8.
    facts.bytes = result.text.toUtf8().size();
    // The 64-bit millisecond clocks are clamped to the int maximum instead of being allowed to
    // wrap.
    facts.ttfbMs = int(std::min<qint64>(result.ttfbMs, std::numeric_limits<int>::max()));
    facts.timeMs = int(std::min<qint64>(result.timeMs, std::numeric_limits<int>::max()));
    for (const qm::web::FetchHop &hop : result.redirects)
        facts.redirects.append({qm::web::resourceKey(hop.address), hop.status});
    facts.xRobotsTag = result.robotsTag;
    facts.linkCanonical = canonicalFromLinkHeader(result.linkHeader, facts.address);
}

void readPageFacts(PageFacts &facts, const QString &body, bool blocked, HtmlTexts *texts)
{
    // A status of 0 or a blocked page is never treated as HTML, whatever its content type says.
    facts.html = !blocked && facts.status > 0 && qm::web::isHtmlContentType(facts.contentType);
    // For a page that is not HTML, facts.page keeps whatever it held before.
    if (facts.html)
        facts.page = readHtmlFacts(body, facts.address, texts);
    facts.indexability = decideIndexability(facts, blocked);
}

} // namespace qm::audit
