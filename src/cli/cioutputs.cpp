/*
 * Declares the options for running an audit in automation and applies them once the run is done.
 * readCiOptions gathers them into CiOutputs and refuses the run when the --fail-on list does not
 * parse. finishCiOutputs then writes the JUnit file and decides the final exit code from the
 * issues found.
 */
#include "cioutputs.h"

#include "command.h"
#include "junitreport.h"
#include "output.h"

#include <QCommandLineParser>

namespace qm::cli {

QList<QCommandLineOption> ciOptions()
{
    return {
        QCommandLineOption(
            QStringLiteral("fail-on"),
            QStringLiteral("Exit with 4, after printing everything, when the audit finds an "
                           "issue of these severities (error, warning, notice) or ids "
                           "(e.g. broken-link,redirect-loop)."),
            QStringLiteral("list")),
        QCommandLineOption(QStringLiteral("junit"),
                           QStringLiteral("Write the issues as JUnit XML: a test suite per "
                                          "issue, a failing test case per page it touches."),
                           QStringLiteral("file.xml")),
        QCommandLineOption(QStringLiteral("ndjson"),
                           QStringLiteral("Print one JSON object per line: each page as it is "
                                          "done, then a summary.")),
    };
}

std::optional<CiOutputs> readCiOptions(const QCommandLineParser &parser, const QString &command)
{
    CiOutputs outputs;
    // A list that FailOn::parse refuses makes the whole read give nothing, so the caller stops
    // before running.
    if (parser.isSet(QStringLiteral("fail-on"))) {
        outputs.failOn = FailOn::parse(parser.value(QStringLiteral("fail-on")), command);
        if (!outputs.failOn)
            return std::nullopt;
    }
    // Without --junit, junitFile is empty, which finishCiOutputs takes to mean no report is
    // wanted.
    outputs.junitFile = parser.value(QStringLiteral("junit"));
    outputs.ndjson = parser.isSet(QStringLiteral("ndjson"));
    return outputs;
}

int finishCiOutputs(const CiOutputs &outputs, const QString &command, const QString &site,
                    const QList<qm::audit::SiteIssue> &issues, int exitCode)
{
    if (!outputs.junitFile.isEmpty()) {
        const qm::store::SaveResult saved = saveJUnitReport(outputs.junitFile, site, issues);
        if (!saved) {
            printErrorLine(command + QStringLiteral(": could not save ") + outputs.junitFile +
                           QStringLiteral(": ") + saved.errorText());
            // A failed save only turns a success into kExitFailure; an exit code that already
            // signals a problem is kept.
            if (exitCode == kExitOk)
                exitCode = kExitFailure;
        }
    }
    if (!outputs.failOn)
        return exitCode;
    // The failing issues are printed to stderr even when an earlier error has already set the exit
    // code.
    const QList<qm::audit::SiteIssue> failing = outputs.failOn->failing(issues);
    for (const qm::audit::SiteIssue &issue : failing) {
        printErrorLine(QStringLiteral("%1: failing on %2 %3: %4 page(s)")
                           .arg(command, qm::audit::severityName(issue.severity), issue.id)
                           .arg(issue.pages.size()));
    }
    // An earlier non-zero code stands; otherwise any failing issue gives kExitIssuesFound, e.g. 0
    // with two failing issues becomes 4.
    return exitCode == kExitOk && !failing.isEmpty() ? int(kExitIssuesFound) : exitCode;
}

} // namespace qm::cli
