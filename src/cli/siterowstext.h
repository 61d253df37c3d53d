#pragma once

#include "site/siterow.h"

#include <QJsonArray>
#include <QString>

namespace qm::cli {

// Name, Content and Url, tab-separated, control characters escaped: how `site` and
// `crawl-rows` print a row.
QString siteRowLine(const qm::site::SiteRow &row);

// The rows as the JSON results give them: [{"name", "content", "url"}, ...].
QJsonArray siteRowsJson(const qm::site::SiteRows &rows);

} // namespace qm::cli
