#pragma once

#include "auditstore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::history {

// One fact of a page, in both runs, that differs: status, indexability, title, description,
// canonical or h1 (its headings joined by " | ").
struct FactChange
{
    QString address;
    QString fact;
    QString oldValue;
    QString newValue;

    friend bool operator==(const FactChange &, const FactChange &) = default;
};

// The pages that newly have an issue and those mended of it.
struct IssueChange
{
    QString id;
    QStringList newPages;
    QStringList mendedPages;

    friend bool operator==(const IssueChange &, const IssueChange &) = default;
};

struct AuditComparison
{
    QList<FactChange> pages;   // in the newer run's page order, facts in the order above
    QList<IssueChange> issues; // in the order of issueKinds(); only issues that changed
};

// How an audited run differs from an older one, for the pages both runs hold and every
// issue; a failure when the store cannot be read.
StoreResult<AuditComparison> compareAudits(AuditStore &audit, qint64 older, qint64 newer);

} // namespace qm::history
