#pragma once

#include "site/crawlscope.h"
#include "web/siterequests.h"

#include <QString>
#include <QStringList>

namespace qm::gui {

// What the site window's standard crawls take and send, as the "Crawl settings" dialog edits
// it: the same scope and requests the command line's options give. The password of the Basic
// credentials is not part of it: it is asked when a crawl starts.
struct CrawlSettings
{
    int depth = site::CrawlScope::kDefaultDepth; // 0: no limit
    QStringList include;                         // regular expressions, one per line
    QStringList exclude;
    bool subdomains = false;
    QStringList headers; // "Name: value"
    QStringList cookies; // "name=value"
    QString authUser;    // empty: no Basic credentials
    // Load each page in the browser engine and read the page its scripts make.
    bool runScripts = false;

    friend bool operator==(const CrawlSettings &, const CrawlSettings &) = default;
};

// The first thing that keeps the settings from being used, as a sentence; empty when none.
QString crawlSettingsProblem(const CrawlSettings &settings);

// The scope of a crawl with these settings.
site::CrawlScope crawlScopeOf(const CrawlSettings &settings);

// The requests a crawl with these (usable) settings sends its site; the password goes with
// the user when there is one.
web::SiteRequests siteRequestsOf(const CrawlSettings &settings, const QString &password);

// Whether a header line's value is a secret (Authorization, Cookie): kept from the registry.
bool isSecretHeaderLine(const QString &line);

} // namespace qm::gui
