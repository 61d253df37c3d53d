#pragma once

#include "site/siteproblem.h"

#include <QJsonArray>

namespace qm::cli {

// The problems as `site --json` and `crawl-rows --json` give them:
// [{"url", "foundOn", "status", "reason"}, ...], in the order of the list.
QJsonArray problemsJson(const qm::site::SiteProblems &problems);

} // namespace qm::cli
