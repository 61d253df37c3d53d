#pragma once

#include "site/checkedlink.h"

#include <QCommandLineOption>
#include <QJsonArray>
#include <QList>

class QCommandLineParser;

namespace qm::site {
struct SiteCrawlOptions;
}

namespace qm::cli {

// --check-external and --check-resources: the crawled pages' links off the site and what the
// pages load, each asked for once.
QList<QCommandLineOption> checkOptions();

// Sets the options' checks from the command line. They need the standard mode (set on the
// options before): a classic run with one of them is reported on stderr as
// "COMMAND: ... need --standard." and false comes back.
bool readCheckOptions(const QCommandLineParser &parser, const QString &command,
                      qm::site::SiteCrawlOptions &options);

// One object per address checked: url, external, status, finalUrl, outcome, reason and the
// pages that name it (foundOn: [{page, as}]).
QJsonArray checkedLinksJson(const qm::site::CheckedLinks &links);

// blocked: STATUS URL (REASON) found on PAGE
QString blockedLine(const qm::site::CheckedLink &link);

} // namespace qm::cli
