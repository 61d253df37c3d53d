#pragma once

#include "crawlrecords.h"

#include "site/sitecrawl.h"

#include <QJsonObject>

namespace qm::history {

// What a stored run keeps of its crawl's settings, the same for the window and the command
// line: {"parallel":N,"timeout":S}, "maxPages" when a limit was set, and the scope and the
// site's requests where they differ from the plain run: "depth", "include", "exclude",
// "subdomains", "headers" ([{"name","value"}], the value left out for Authorization, Cookie
// and Proxy-Authorization), "cookies" (names only), "authUser", and "sitemaps" ({"named":
// [...],"startFrom":B}) when the run checked them. No password, no cookie
// value and no secret header value is ever kept.
QJsonObject runSettings(const qm::site::SiteCrawlOptions &options);
QString runSettingsJson(const qm::site::SiteCrawlOptions &options);

// The record a run starts with, made from the options it runs with.
RunStart runStart(const QString &address, const qm::site::SiteCrawlOptions &options,
                  const QDateTime &started);

} // namespace qm::history
