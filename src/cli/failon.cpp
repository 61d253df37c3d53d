/*
 * Turns a --fail-on list into severities and issue ids, matches a run's issues against them, and
 * keeps only the matched issues that have pages.
 */
#include "failon.h"

#include "output.h"

namespace qm::cli {

namespace {

std::optional<qm::audit::Severity> severityNamed(const QString &name)
{
    for (const auto severity :
         {qm::audit::Severity::Error, qm::audit::Severity::Warning, qm::audit::Severity::Notice}) {
        if (qm::audit::severityName(severity) == name)
            return severity;
    }
    return std::nullopt;
}

} // namespace

std::optional<FailOn> FailOn::parse(const QString &list, const QString &command)
{
    FailOn failOn;
    // Each part is trimmed and lowercased, and empty parts are skipped, so " Error,,warning" reads
    // as error then warning. The first unknown name rejects the whole list.
    for (const QString &part : list.split(u',')) {
        const QString name = part.trimmed().toLower();
        if (name.isEmpty())
            continue;
        if (const auto severity = severityNamed(name)) {
            failOn.m_severities.append(*severity);
        } else if (qm::audit::issueKind(name)) {
            failOn.m_ids.append(name);
        } else {
            printErrorLine(command +
                           QStringLiteral(": --fail-on takes error, warning, notice or "
                                          "issue ids; not: ") +
                           escapeControlCharacters(part.trimmed()));
            return std::nullopt;
        }
    }
    // Reached empty by a list made only of commas or blanks, such as ",".
    if (failOn.isEmpty()) {
        printErrorLine(command + QStringLiteral(": --fail-on needs a severity or an issue id."));
        return std::nullopt;
    }
    return failOn;
}

bool FailOn::matches(const qm::audit::SiteIssue &issue) const
{
    return m_ids.contains(issue.id) || m_severities.contains(issue.severity);
}

QList<qm::audit::SiteIssue> FailOn::failing(const QList<qm::audit::SiteIssue> &issues) const
{
    QList<qm::audit::SiteIssue> found;
    for (const qm::audit::SiteIssue &issue : issues) {
        // An issue with no pages never fails the run, even when its id or severity is listed.
        if (!issue.pages.isEmpty() && matches(issue))
            found.append(issue);
    }
    return found;
}

} // namespace qm::cli
