#pragma once

#include "web/fetcherror.h"
#include "web/metaentry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::site {

// What a crawl keeps of one fetched resource, read once when it arrives. What is taken from
// a page does not depend on the spelling it is visited under, so every spelling of it is
// served from here.
struct CrawledPage
{
    bool ok = false;
    bool disallowed = false; // robots.txt kept the crawl from it: never requested
    int status = 0;          // the HTTP status, 0 without an answer
    qm::web::FetchError problem = qm::web::kNoError; // its kind, when it is one
    QString reason;                                  // why it is a problem, when it is one
    QString address;                                 // the spelling it was fetched under
    QString finalAddress;                            // where redirects ended
    bool html = true;                                // by its Content-Type
    QStringList links;              // its links as the crawl's link rules read them
    QList<qm::web::MetaEntry> tags; // its meta tags, with no page address yet

    // Failed, or answered 400 or more.
    bool isProblem() const { return !ok || status >= 400; }
};

} // namespace qm::site
