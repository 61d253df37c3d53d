#pragma once

#include "crawlrecords.h"

#include "site/sitecrawl.h"

namespace qm::history {

// What a stored run keeps of its crawl's settings, the same for the window and the command
// line: {"parallel":N,"timeout":S}, "maxPages" when a limit was set and "sitemaps" ({"named":
// [...],"startFrom":B}) when the run checked them.
QString runSettingsJson(const qm::site::SiteCrawlOptions &options);

// The record a run starts with, made from the options it runs with.
RunStart runStart(const QString &address, const qm::site::SiteCrawlOptions &options,
                  const QDateTime &started);

} // namespace qm::history
