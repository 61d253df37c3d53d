/*
 * Helpers that build small HTML pages and serve a whole site from a LoopbackServer, for audit
 * tests. fixtureWords makes filler text, and FixturePage says how one page differs from the
 * default. fixtureHtml turns a FixturePage into UTF-8 bytes. serveAuditSite routes the home page,
 * which links every named page, and then routes each page with its one planted problem. Groups of
 * pages reuse one FixturePage variable and reset it between groups, so the order of the
 * assignments decides which fields a page carries.
 */
#pragma once

#include "support/loopbackserver.h"

#include <QString>
#include <QStringList>

namespace qm::testing {

// Words no other page of the fixture uses, so that pages are neither thin nor alike.
inline QString fixtureWords(const QString &seed, int count)
{
    // Word i is the seed followed by i * 7919 % 10007. For seed "copy" and count 3 the result is
    // "copy0 copy7919 copy5831", since 2 * 7919 = 15838 and 15838 - 10007 = 5831. A count of zero
    // or less gives an empty string.
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(seed + QString::number(i * 7919 % 10007));
    return words.join(u' ');
}

// The settings for one fixture page. A default-constructed value gives a page with a title, a
// description, one h1 and 250 words, all made from the page's seed.
struct FixturePage
{
    QString title;       // empty: one of its own of a fitting length
    QString description; // empty: one of its own of a fitting length
    QString head;        // more of the head
    QString h1 = QStringLiteral("<h1>Heading</h1>");
    QString body;      // words; empty: 250 of the page's own
    QStringList links; // <a href> each, with its anchor
    // False leaves the title element out altogether. An empty title instead gets the seeded
    // default.
    bool hasTitle = true;
    bool hasDescription = true;
};

// The seed goes into the default title, the default description and the default body, so pages
// with different seeds never share them. head and h1 are inserted as raw markup, which lets h1
// carry several headings or images. Each link becomes an anchor after the body paragraph, whose
// text is "Go to" followed by the link.
inline QByteArray fixtureHtml(const QString &seed, const FixturePage &page)
{
    QString html = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head>");
    const QString title = page.title.isEmpty()
                              ? QStringLiteral("About the %1 page of this fixture site").arg(seed)
                              : page.title;
    const QString description =
        page.description.isEmpty()
            ? QStringLiteral("This page, %1, tells a reader what it holds in a sentence of a "
                             "fitting length.")
                  .arg(seed)
            : page.description;
    if (page.hasTitle)
        html += QStringLiteral("<title>") + title + QStringLiteral("</title>");
    if (page.hasDescription)
        html += QStringLiteral("<meta name=\"description\" content=\"") + description +
                QStringLiteral("\">");
    html += page.head + QStringLiteral("</head><body>") + page.h1 + QStringLiteral("<p>") +
            (page.body.isEmpty() ? fixtureWords(seed, 250) : page.body) + QStringLiteral("</p>");
    for (const QString &link : page.links)
        html += QStringLiteral("<a href=\"%1\">Go to %1</a>\n").arg(link);
    return (html + QStringLiteral("</body></html>")).toUtf8();
}

// A site that holds every issue an audit finds over plain http once, beside pages that must
// not be flagged: a title of exactly 60 characters and a self-canonical on the home page,
// and a noindex page nothing links.
inline void serveAuditSite(LoopbackServer &server)
{
    // The home page links each of these names. missing.html gets no route below, and moved and
    // loop-a are redirects. target.html, deep.html, loop-b and hidden-noindex.html are left out of
    // this list, so they are reached only through a redirect, through another page, or not at all.
    const QStringList pages{u"missing.html"_qs,
                            u"moved"_qs,
                            u"loop-a"_qs,
                            u"no-title.html"_qs,
                            u"dup-title-1.html"_qs,
                            u"dup-title-2.html"_qs,
                            u"long-title.html"_qs,
                            u"short-title.html"_qs,
                            u"no-description.html"_qs,
                            u"dup-desc-1.html"_qs,
                            u"dup-desc-2.html"_qs,
                            u"long-description.html"_qs,
                            u"short-description.html"_qs,
                            u"no-h1.html"_qs,
                            u"two-h1.html"_qs,
                            u"noindex.html"_qs,
                            u"canonicalised.html"_qs,
                            u"bad-canonical.html"_qs,
                            u"en.html"_qs,
                            u"fr.html"_qs,
                            u"copy-1.html"_qs,
                            u"copy-2.html"_qs,
                            u"near-1.html"_qs,
                            u"near-2.html"_qs,
                            u"thin.html"_qs,
                            u"slow.html"_qs,
                            u"large.txt"_qs,
                            u"image.html"_qs};
    FixturePage home;
    // Sixty characters: one fewer than the 61 of long-title.html.
    home.title = QString(60, u'T');
    home.head = QStringLiteral("<link rel=\"canonical\" href=\"/\">");
    // The home page is the only page that links the whole list, so a crawl starting at "/" reaches
    // every planted case from here.
    home.links = pages;
    server.routeHtml(u"/"_qs, fixtureHtml(u"home"_qs, home));

    // The seed is the name up to its first dot, so "dup-title-1.html" is seeded "dup-title-1" and
    // "moved" stays "moved".
    const auto serve = [&server](const QString &name, const FixturePage &page) {
        server.routeHtml(u"/"_qs + name, fixtureHtml(name.section(u'.', 0, 0), page));
    };
    // target.html and its link to deep.html are reachable only by following this redirect.
    server.route(u"/moved"_qs, ScriptedReply::redirect("/target.html"));
    FixturePage target;
    target.links = {u"deep.html"_qs};
    serve(u"target.html"_qs, target);
    serve(u"deep.html"_qs, {});
    // The two addresses redirect to each other, so following them never reaches a page.
    server.route(u"/loop-a"_qs, ScriptedReply::redirect("/loop-b"));
    server.route(u"/loop-b"_qs, ScriptedReply::redirect("/loop-a"));

    FixturePage page;
    page.hasTitle = false;
    serve(u"no-title.html"_qs, page);
    // Resetting to defaults keeps fields from the group before out of this one. Where no reset
    // comes, as for short-title.html after long-title.html, only the assigned field changes.
    page = {};
    page.title = QStringLiteral("The same title on two of the pages");
    serve(u"dup-title-1.html"_qs, page);
    serve(u"dup-title-2.html"_qs, page);
    page = {};
    page.title = QString(61, u'L');
    serve(u"long-title.html"_qs, page);
    page.title = QStringLiteral("Short");
    serve(u"short-title.html"_qs, page);
    page = {};
    page.hasDescription = false;
    serve(u"no-description.html"_qs, page);
    page = {};
    page.description = QStringLiteral(
        "One description on two pages, which is long enough not to be called too short.");
    serve(u"dup-desc-1.html"_qs, page);
    serve(u"dup-desc-2.html"_qs, page);
    // A description of 156 'd' characters. The title and body still come from the seed.
    page.description = QString(156, u'd');
    serve(u"long-description.html"_qs, page);
    page.description = QStringLiteral("Too short");
    serve(u"short-description.html"_qs, page);
    page = {};
    page.h1.clear();
    serve(u"no-h1.html"_qs, page);
    page.h1 = QStringLiteral("<h1>One</h1><h1>Two</h1>");
    serve(u"two-h1.html"_qs, page);
    page = {};
    page.head = QStringLiteral("<meta name=\"robots\" content=\"noindex\">");
    serve(u"noindex.html"_qs, page);
    // The same noindex page, served under a name that no page links.
    serve(u"hidden-noindex.html"_qs, page);
    page = {};
    page.head = QStringLiteral("<link rel=\"canonical\" href=\"/\">");
    serve(u"canonicalised.html"_qs, page);
    // The canonical here names an address that has no route in this fixture.
    page.head = QStringLiteral("<link rel=\"canonical\" href=\"/missing.html\">");
    serve(u"bad-canonical.html"_qs, page);
    page = {};
    // en.html names itself and fr.html as alternates. fr.html is served with defaults, so it names
    // no alternate in return.
    page.head = QStringLiteral("<link rel=\"alternate\" hreflang=\"en\" href=\"/en.html\">"
                               "<link rel=\"alternate\" hreflang=\"fr\" href=\"/fr.html\">");
    serve(u"en.html"_qs, page);
    serve(u"fr.html"_qs, {});
    page = {};
    // Both copies share this 250-word body, while their titles and descriptions still differ by
    // seed.
    page.body = fixtureWords(u"copy"_qs, 250);
    serve(u"copy-1.html"_qs, page);
    serve(u"copy-2.html"_qs, page);
    page.body = fixtureWords(u"near"_qs, 300);
    serve(u"near-1.html"_qs, page);
    // The first word, "near0", becomes "changed", so near-2.html differs from near-1.html in one
    // word of 300.
    page.body.replace(u"near0 "_qs, u"changed "_qs);
    serve(u"near-2.html"_qs, page);
    page = {};
    // Fifty words, against the 250 of a default page.
    page.body = fixtureWords(u"thin"_qs, 50);
    serve(u"thin.html"_qs, page);
    ScriptedReply slow = ScriptedReply::html(fixtureHtml(u"slow"_qs, {}));
    // The reply is delayed by 1100 ms.
    slow.delayMs = 1100;
    server.route(u"/slow.html"_qs, slow);
    ScriptedReply large;
    // 1024 * 1024 + 1 = 1048577 bytes of 'x', served as plain text rather than HTML.
    large.body = QByteArray(1024 * 1024 + 1, 'x');
    large.contentType = "text/plain";
    server.route(u"/large.txt"_qs, large);
    page = {};
    // The images go in through h1: a.png with no alt attribute, and b.png with alt "B". Neither
    // image has a route here.
    page.h1 = QStringLiteral("<h1>Pictures</h1><img src=\"a.png\"><img src=\"b.png\" alt=\"B\">");
    serve(u"image.html"_qs, page);
}

} // namespace qm::testing
