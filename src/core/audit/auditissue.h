#pragma once

#include <QList>
#include <QString>

namespace qm::audit {

// The limits the site's issues are judged by, each a named setting.
struct AuditThresholds
{
    int titleMaxLength = 60;
    int titleMinLength = 30;
    int descriptionMaxLength = 155;
    int descriptionMinLength = 70;
    int thinContentWords = 200;
    int slowPageMs = 1000;
    qint64 largePageBytes = 1024 * 1024;
    double nearDuplicateSimilarity = 0.9;

    // Name and value of every setting, in this order, for windows and reports.
    QList<std::pair<QString, QString>> named() const;
};

enum class Severity
{
    Error,
    Warning,
    Notice
};

QString severityName(Severity severity);

// One kind of issue: its id, how much it matters and what it means, for people.
struct IssueKind
{
    QString id;
    Severity severity;
    QString description;
    // Looked for only by runs that ask (sitemaps, link checks): outputs that list every kind list
    // it only when found, so a run that did not look is not said to have passed.
    bool optIn = false;
};

// Every issue an audit looks for, in the order reports list them.
const QList<IssueKind> &issueKinds();
// The kind of an id; nullptr for an id not known.
const IssueKind *issueKind(const QString &id);

// One page an issue touches. For a link issue, page is the linking page, target the address
// it links and anchor its words; for a pair (duplicates, alternates) target is the other page.
struct IssuePage
{
    QString page;
    QString target;
    QString anchor;

    friend bool operator==(const IssuePage &, const IssuePage &) = default;
};

struct SiteIssue
{
    QString id;
    Severity severity = Severity::Notice;
    QList<IssuePage> pages;
};

} // namespace qm::audit
