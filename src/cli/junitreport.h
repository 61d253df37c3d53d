#pragma once

#include "audit/auditissue.h"
#include "store/saveresult.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm::cli {

// An audit as JUnit XML for CI systems: one testsuite per issue kind the audit checks, one
// failing testcase per page an issue touches (with the linking page, target and anchor for a
// link issue), and one passing testcase, named by the site, for a kind the run does not have.
QByteArray junitXml(const QString &site, const QList<qm::audit::SiteIssue> &issues);

qm::store::SaveResult saveJUnitReport(const QString &path, const QString &site,
                                      const QList<qm::audit::SiteIssue> &issues);

} // namespace qm::cli
