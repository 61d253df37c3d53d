#pragma once

#include "audit/auditissue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::cli {

// The issues that fail a CI run: --fail-on takes severities (error, warning, notice) and
// issue ids, comma-separated. A listed severity takes every issue of that severity.
class FailOn
{
public:
    // The list read; nothing, after saying why on stderr, for a name that is neither a
    // severity nor an issue id.
    static std::optional<FailOn> parse(const QString &list, const QString &command);

    bool isEmpty() const { return m_severities.isEmpty() && m_ids.isEmpty(); }
    bool matches(const qm::audit::SiteIssue &issue) const;
    // The listed issues the run has, each with at least one page.
    QList<qm::audit::SiteIssue> failing(const QList<qm::audit::SiteIssue> &issues) const;

private:
    QList<qm::audit::Severity> m_severities;
    QStringList m_ids;
};

} // namespace qm::cli
