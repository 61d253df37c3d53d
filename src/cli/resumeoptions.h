#pragma once

#include "site/sitecrawl.h"

#include <QCommandLineOption>
#include <QList>

#include <optional>

class QCommandLineParser;

namespace qm::cli {

// site --resume RUN --db FILE (and audit): go on with a stored run that stopped.
QCommandLineOption resumeOption();
bool isResuming(const QCommandLineParser &parser);

// A stored run to go on with, and the options it ran with (its secrets given again).
struct ResumeRequest
{
    qint64 run = 0;
    QString address;
    qm::site::SiteCrawlOptions options;
};

// Reads --resume: the run must be in the store given with --db and able to go on, and no
// option that shapes the crawl may be given (the run's own settings are used). The secrets
// the run used were never stored: a secret header or a cookie it sent is given again with
// --header or --cookie, the --auth password comes from QUILLOMAT_PASSWORD or the terminal.
// Says why on stderr ("COMMAND: ...") and gives nothing when the run cannot go on.
std::optional<ResumeRequest> readResumeOptions(const QCommandLineParser &parser,
                                               const QString &command, const QString &dbFile);

} // namespace qm::cli
