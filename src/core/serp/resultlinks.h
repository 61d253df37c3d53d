#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::serp {

// One result read from a results page or a list: its address (absolute, http or https), the
// tracking hops it was found behind, outermost first, and its position (1-based).
struct ResultLink
{
    QString address;
    QString title;
    QStringList hops;
    qint64 position = 0;

    friend bool operator==(const ResultLink &, const ResultLink &) = default;
};

// What a results page holds: its results in page order, and the advertisements apart.
struct ResultLinkReading
{
    QList<ResultLink> results;
    QList<ResultLink> ads;
};

// The result links of a results page (HTML, as saved from any browser): the page's links that
// lead out of the engine's own hosts, each tracking hop ("/url?q=", "/aclk?adurl=", an "r."
// host's "RU=" piece and the like) unwrapped and recorded, in page order, each address once.
// pageAddress is where the page was served (its engine); relative links resolve against it and
// belong to the engine. Links reached through an ad click are kept apart as ads.
ResultLinkReading readResultLinks(const QString &html, const QString &pageAddress);

// The address a tracking hop leads to, or empty when the link is no hop.
QString unwrapTrackingHop(const QString &link, bool *isAdClick = nullptr);

// Whether host belongs to the engine whose results page is at engineHost: the same name, or
// one that shares its brand label ("www.engine.co.uk" and "maps.engine.com").
bool isEngineHost(const QString &host, const QString &engineHost);

// A list of results (CSV or plain text, as rank trackers and search consoles export them):
// one result a line as "position, address[, title]", or a bare address whose position is its
// order. Commas, semicolons or tabs part the fields; quoted fields may hold them. A header
// line and lines without an http(s) address are passed over. Sorted by position, each
// address once (the best position stays).
QList<ResultLink> readResultList(const QString &text);

} // namespace qm::serp
