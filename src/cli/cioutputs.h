#pragma once

#include "failon.h"

#include "audit/auditissue.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace qm::cli {

// What a CI run asks of an audit besides its usual output: --fail-on LIST, --junit FILE and
// --ndjson.
struct CiOutputs
{
    std::optional<FailOn> failOn;
    QString junitFile;
    bool ndjson = false;

    // Whether any of them needs the run's issues.
    bool needIssues() const { return failOn.has_value() || !junitFile.isEmpty(); }
    bool any() const { return needIssues() || ndjson; }
};

QList<QCommandLineOption> ciOptions();

// Reads the options; refused values are said on stderr and give nothing.
std::optional<CiOutputs> readCiOptions(const QCommandLineParser &parser, const QString &command);

// After everything is printed: writes the JUnit file and checks --fail-on. The exit code of a
// run that went well becomes 1 when the JUnit file cannot be saved, else 4 when an issue the
// list names was found (each named on stderr); any other exit code stays.
int finishCiOutputs(const CiOutputs &outputs, const QString &command, const QString &site,
                    const QList<qm::audit::SiteIssue> &issues, int exitCode);

} // namespace qm::cli
